// Bounds of the workbook model and of formula evaluation.

/// Last row index a whole-column reference reaches (row number 1048576).
export const MAX_ROW = 1048575;
/// Last column index a reference can name (ZZZ).
export const MAX_COL = 18277;
/// Most cells a range may cover before it is refused with "#REF!".
export const MAX_RANGE_CELLS = 500000;

export const MAX_SHEETS = 100;
export const SHEET_NAME_MAX = 31;
export const TITLE_MAX = 200;
export const FILE_MAX = 4096;
export const NOTE_MAX = 5000;

/// Rows and columns a sheet shows: defaults, the minimum restored on load, the maximum.
export const ROWS_DEF = 1000;
export const ROWS_MAX = 100000;
export const COLS_DEF = 130;
export const COLS_MAX = 1000;

export const COLW_DEF = 100;
export const COLW_MIN = 20;
export const COLW_MAX = 2000;
export const ROWH_DEF = 24;
export const ROWH_MIN = 8;
export const ROWH_MAX = 800;

export const MERGES_MAX = 5000;
export const MERGE_CELLS_MAX = 100000;
export const FRZ_R_MAX = 200;
export const FRZ_C_MAX = 50;
export const CF_MAX = 200;
export const DV_MAX = 200;
export const IMGS_MAX = 50;

export const FS_MIN = 6;
export const FS_MAX = 409;

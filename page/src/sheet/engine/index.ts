// The spreadsheet engine's public face: model, formula language, evaluator, input and display.
// Importing it registers the function library.
import './functions/index';

export * from './types';
export * from './model';
export * from './values';
export * from './dates';
export { tokenize, TokError, type Tok } from './tokenizer';
export { parseF, parseEntry, clearParseCache, parseCacheSize, PARSE_CACHE_MAX, MAX_TREE_DEPTH } from './parser';
export { Calc, calcFor, adoptCalc, cellVal, type CalcStats, type RecordGrid } from './evaluator';
export { cellsFromSnap, type CellsSnap } from './cellindex';
export { SEED_COLS, type CellSeed } from './graph';
export { mapRefs, shiftF, renameRefs, insDelF, movePos, type RefInfo, type RefOut, type RefMapper, type InsDel } from './refs';
export { cellShiftF, type CellShift } from './refs';
export { insDelSheet, insertOverflows, placeRows, sortOrder, deleteSheetAt, moveSheetTo, duplicateSheet, mapSpan, mapQuad, axisMax, REP_MAX } from './remap';
export { mapCellShift, cellShiftBlock, shiftQuad } from './remap';
export { normInput, parseDateInput, parseTimeInput, storeInput, editTxt, MONTHS_ID, type Normed } from './input';
export { disp, fmtDec, fmtGrouped, fmtGeneral, fmtPercent, fmtDate, fmtDateLong, fmtTime } from './display';
export { FUNCS, ALIASES, lookupFn, canonName, registerFunctions, registerAliases } from './fnapi';
export type { FnRow, FnCtx, FnCat, Arg } from './fnapi';

// Charts of the spreadsheet: made from a range, floating over the grid as pictures with their
// settings, drawn again when their cells change, and taken into slides, documents and PNG files.
export { chNum, compact, niceStep, scaleOf, ticks } from './num';
export { buildData, readGrid, type ChartData, type GV, type Grid } from './data';
export { chartSVG, chartType, CHART_TYPES, PALETTE } from './svg';
export { dataOf, sigOf } from './source';
export { chartDialog } from './dialog';
export { chartsSoon, refreshCharts } from './refresh';
export { ROWS as CHART_ROWS } from './i18n';

// Editing helpers every tool may use: fonts and sizes, case change, picture intake.
export { FONTS, fontCSS, SIZES } from './fonts';
export { changeCase, CASE_MENU, type CaseMode } from './case';
export { MAXSIDE, plan, insertWidth, readPicture, keepPastedSrc, type Plan } from './picture';

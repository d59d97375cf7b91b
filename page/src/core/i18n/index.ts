// Interface language: the table, the lookup and the live page translation.
import { addRows } from './table';
import { ROWS as UI_ROWS } from './rows-ui';
import { ROWS as HOME_ROWS } from './rows-home';

export { I18N, TRKEYS, addRows, buildTable, type Row, type Lang } from './table';
export { trS, tr1, lang } from './lookup';
export { setLang, storedLang, trTree, onLang, addSkip, attrSource, TR_SKIP, TR_ATTRS, LANG_KEY } from './live';

addRows(UI_ROWS);
addRows(HOME_ROWS);

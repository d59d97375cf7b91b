// Interface language: the table, the lookup and the live page translation.
import { addRows } from './table';
import { ROWS as STATE_ROWS } from '../i18n-rows-state';
import { ROWS as UI_ROWS } from './rows-ui';
import { ROWS as HOME_ROWS } from './rows-home';
import { ROWS as FILE_ROWS } from './rows-files';
import { ROWS as UPDATE_ROWS } from './rows-updates';

export { I18N, TRKEYS, addRows, buildTable, ctx, type Row, type Lang } from './table';
export { trS, tr1, lang, decimalSign } from './lookup';
export { setLang, storedLang, trTree, onLang, addSkip, attrSource, TR_SKIP, TR_ATTRS, LANG_KEY } from './live';

// The state layer's rows first, so the interface rows win where both give a text.
addRows(STATE_ROWS);
addRows(UI_ROWS);
addRows(HOME_ROWS);
addRows(FILE_ROWS);
addRows(UPDATE_ROWS);

// The messages that refuse an action at one of the deck's limits, each naming the limit.
import { MAX_COLS, MAX_ELS, MAX_PICTURE_MB, MAX_ROWS, MAX_SLIDES } from './model';

export const NEED_SEL = 'Pilih objek di slide dulu';
export const TOO_MANY_SLIDES = `Presentasi paling banyak ${MAX_SLIDES} slide`;
export const TOO_MANY_ELS = `Satu slide paling banyak ${MAX_ELS} objek`;
export const TOO_BIG_PICTURE = `Gambar terlalu besar (paling besar ${MAX_PICTURE_MB} MB)`;
export const TOO_MANY_ROWS = `Tabel paling banyak ${MAX_ROWS} baris`;
export const TOO_MANY_COLS = `Tabel paling banyak ${MAX_COLS} kolom`;

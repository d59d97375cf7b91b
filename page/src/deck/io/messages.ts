// What opening and saving PowerPoint files tells the user (English and Malay rows in ../i18n.ts).

export const OPENED = 'slide dibuka';
export const SKIPPED = 'objek (grafik/SmartArt/gambar EMF) tidak bisa ditampilkan';
export const WRITE_FAILED = 'Gagal membuat .pptx';

/** The toast after opening: slides read, and the objects that could not be shown. Each part
 *  translates on its own (the count stays in front). */
export const openedText = (r: { slides: number; skipped: number }): string =>
  `${r.slides} ${OPENED}` + (r.skipped ? ` · ${r.skipped} ${SKIPPED}` : '');

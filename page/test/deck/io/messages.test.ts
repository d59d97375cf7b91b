// The toast after opening a file reads whole in every language, with and without skipped objects.
import { expect, it } from 'vitest';
import { addRows, trS } from '../../../src/core/i18n';
import { useLang } from '../../../src/core/i18n/lookup';
import { ROWS } from '../../../src/deck/i18n';
import { WRITE_FAILED, openedText } from '../../../src/deck/io/messages';

it('translates the opening toast part by part and the writing failure', () => {
  addRows(ROWS);
  const texts = () => [openedText({ slides: 3, skipped: 0 }), openedText({ slides: 12, skipped: 2 }), WRITE_FAILED].map((t) => trS(t));
  expect(texts()).toEqual(['3 slide dibuka', '12 slide dibuka · 2 objek (grafik/SmartArt/gambar EMF) tidak bisa ditampilkan', 'Gagal membuat .pptx']);
  useLang('en');
  expect(texts()).toEqual(['3 slides opened', '12 slides opened · 2 objects (charts/SmartArt/EMF pictures) could not be shown', 'Could not create .pptx']);
  useLang('ms');
  expect(texts()).toEqual(['3 slaid dibuka', '12 slaid dibuka · 2 objek (carta/SmartArt/gambar EMF) tidak dapat dipaparkan', 'Gagal mencipta .pptx']);
  useLang('id');
});

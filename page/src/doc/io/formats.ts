// The document tool's save formats, in menu order: Word, web page, plain text. PDF goes through printing.
import type { SaveFormat } from '../../core/tools';
import { S } from '../../core/state';
import { ED, syncDoc, dps } from '../editor';
import { buildDocx } from './docx-write';
import { DOCX_MIME } from './docx-parts';
import { docHTMLFile, docText } from './export';

/** Failure of building a DOCX, in the words the save flow shows. */
export const DOCX_FAILED = 'Gagal membuat .docx';

export const DOC_FORMATS: readonly SaveFormat[] = [
  {
    ext: 'docx', label: 'Word', mime: DOCX_MIME,
    async build() {
      syncDoc();
      if (!ED.page?.isConnected) throw new Error(DOCX_FAILED);
      try {
        return await buildDocx(ED.page, dps(), S.doc?.title ?? '');
      } catch (e) {
        console.error(e);
        throw new Error(DOCX_FAILED);
      }
    },
  },
  {
    ext: 'html', label: 'Halaman web', mime: 'text/html',
    async build() { syncDoc(); return docHTMLFile(S.doc?.title ?? '', S.doc?.html ?? ''); },
  },
  {
    ext: 'txt', label: 'Teks biasa', mime: 'text/plain',
    async build() { syncDoc(); return ED.page ? docText(ED.page) : ''; },
  },
];

// The document as a web page and as plain text.
import { escHTML } from './units';

const CSS = 'body{font:12pt/1.5 Calibri,Carlito,Arial,sans-serif;max-width:800px;margin:40px auto;padding:0 20px;color:#1d1d1f}'
  + 'table{border-collapse:collapse;width:100%}td,th{border:1px solid #999;padding:4pt 7pt;text-align:left;vertical-align:top}'
  + 'th{background:#eef2fb}img{max-width:100%}'
  + 'blockquote{margin-left:18pt;padding-left:12pt;border-left:3px solid #ccc;color:#555;font-style:italic}'
  + 'pre{background:#f4f4f4;padding:8pt;white-space:pre-wrap}.pb{break-after:page;page-break-after:always}';

/** A standalone web page of the document: its HTML as stored under a small style sheet. */
export function docHTMLFile(title: string, html: string): string {
  return '<!DOCTYPE html>\n<html lang="id"><head><meta charset="UTF-8">'
    + '<meta name="viewport" content="width=device-width, initial-scale=1">'
    + `<title>${escHTML(title || 'Dokumen')}</title><style>${CSS}</style></head><body>${html}</body></html>\n`;
}

/** The page's rendered text, line breaks between blocks, with Windows line ends left to the reader. */
export function docText(page: HTMLElement): string {
  return (page.innerText ?? page.textContent ?? '').replace(/\u00a0/g, ' ');
}

// Small DOCX packages for reader tests: a body, and optionally styles, numbering, headers, footers and media.
import JSZip from 'jszip';

const W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
  + 'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
  + 'xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture" xmlns:v="urn:schemas-microsoft-com:vml" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006"';

export const PNG_1PX = Uint8Array.from(atob('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=='), (c) => c.charCodeAt(0));

export interface Kit {
  body: string;
  styles?: string;
  numbering?: string;
  /** Extra relationships of the main part: id → [type tail, target, external]. */
  rels?: Record<string, [string, string, boolean?]>;
  /** Other parts by name (text or bytes). */
  parts?: Record<string, string | Uint8Array>;
}

const rel = (id: string, type: string, target: string, ext?: boolean) =>
  `<Relationship Id="${id}" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/${type}" Target="${target}"${ext ? ' TargetMode="External"' : ''}/>`;

/** A part's XML with the usual namespaces on its root. */
export const part = (root: string, inner: string): string => `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:${root} ${W}>${inner}</w:${root}>`;

export async function docx(k: Kit): Promise<Uint8Array> {
  const z = new JSZip();
  z.file('[Content_Types].xml', '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>');
  z.file('_rels/.rels', '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' + rel('rId1', 'officeDocument', 'word/document.xml') + '</Relationships>');
  z.file('word/document.xml', part('document', '<w:body>' + k.body + '</w:body>'));
  let rels = '';
  if (k.styles !== undefined) { z.file('word/styles.xml', part('styles', k.styles)); rels += rel('rIdS', 'styles', 'styles.xml'); }
  if (k.numbering !== undefined) { z.file('word/numbering.xml', part('numbering', k.numbering)); rels += rel('rIdN', 'numbering', 'numbering.xml'); }
  for (const [id, [type, target, ext]] of Object.entries(k.rels ?? {})) rels += rel(id, type, target, ext);
  z.file('word/_rels/document.xml.rels', '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' + rels + '</Relationships>');
  for (const [name, data] of Object.entries(k.parts ?? {})) z.file(name, data);
  return z.generateAsync({ type: 'uint8array' });
}

/** A paragraph: properties and runs as XML. */
export const p = (runs: string, pPr = ''): string => `<w:p>${pPr ? '<w:pPr>' + pPr + '</w:pPr>' : ''}${runs}</w:p>`;
/** A run of text with optional run properties. */
export const r = (text: string, rPr = ''): string => `<w:r>${rPr ? '<w:rPr>' + rPr + '</w:rPr>' : ''}<w:t xml:space="preserve">${text}</w:t></w:r>`;
/** A paragraph style. */
export const pstyle = (id: string, name: string, inner = '', basedOn = ''): string =>
  `<w:style w:type="paragraph" w:styleId="${id}"><w:name w:val="${name}"/>${basedOn ? `<w:basedOn w:val="${basedOn}"/>` : ''}${inner}</w:style>`;
/** A section with a page size, margins and references. */
export const sect = (inner: string): string => `<w:sectPr>${inner}</w:sectPr>`;

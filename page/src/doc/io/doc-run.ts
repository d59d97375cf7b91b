// Placeholder until the Word 97–2003 reader lands.
import type { ReadResult } from './docx-read';
export async function readDoc(_bytes: Uint8Array): Promise<ReadResult> {
  throw new Error('bukan dokumen Word 97–2003');
}

// Interface texts of document import and export: [Indonesian, English, Malay].
export const IO_ROWS: readonly (readonly [string, string, string])[] = [
  ['Word', 'Word', 'Word'],
  ['Halaman web', 'Web page', 'Laman web'],
  ['Teks biasa', 'Plain text', 'Teks biasa'],
  ['Gagal membuat .docx', 'Could not create .docx', 'Gagal mencipta .docx'],
  ['Dibuka:', 'Opened:', 'Dibuka:'],
  ['Berkas tidak bisa dibuka:', 'File could not be opened:', 'Fail tidak dapat dibuka:'],
];

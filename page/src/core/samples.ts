// The three first-run samples ("Lihat contoh"): a plan, its budget and a short deck, kept with
// their full data so they open in any tool once it exists.
import { RECENT, TOUCH, setRecent, type DeckData, type DocData, type Item, type SheetData } from './state';
import { newSheet } from './items';
import { uid } from './util';

export function sampleDoc(): DocData {
  return {
    title: 'Rencana Bakti Sosial RW 05',
    html: [
      '<h1>Rencana Kegiatan Bakti Sosial RW 05</h1>',
      '<p><i>Disusun oleh Panitia Bakti Sosial RW 05 · Desember 2026</i></p>',
      '<h2>Latar belakang</h2>',
      '<p>Menjelang akhir tahun, warga RW 05 sepakat mengadakan bakti sosial: kerja bakti membersihkan lingkungan, pemeriksaan kesehatan gratis, dan pembagian sembako bagi warga yang membutuhkan. Kegiatan ini sekaligus mempererat silaturahmi antarwarga.</p>',
      '<h2>Tujuan</h2>',
      '<ul><li>Membersihkan saluran air dan fasilitas umum sebelum musim hujan.</li>',
      '<li>Memberikan <b>pemeriksaan kesehatan gratis</b> bagi lansia dan anak-anak.</li>',
      '<li>Menyalurkan paket sembako kepada 60 keluarga.</li></ul>',
      '<h2>Jadwal hari pelaksanaan</h2>',
      '<table><tbody>',
      '<tr><th>Waktu</th><th>Kegiatan</th><th>Penanggung jawab</th></tr>',
      '<tr><td>07.00 – 09.00</td><td>Kerja bakti lingkungan</td><td>Pak Budi (Ketua RT 01)</td></tr>',
      '<tr><td>09.00 – 11.00</td><td>Pemeriksaan kesehatan</td><td>Bu Sari (Puskesmas)</td></tr>',
      '<tr><td>11.00 – 12.00</td><td>Pembagian sembako</td><td>Karang Taruna</td></tr>',
      '</tbody></table>',
      '<h2>Catatan</h2>',
      '<p>Rincian biaya ada di lembar kerja “Anggaran Bakti Sosial”, dan bahan rapat warga ada di presentasi “Presentasi Bakti Sosial”. Untuk memulai halaman kosong, tekan “Baru”.</p>',
    ].join(''),
  };
}

export function sampleSheet(): SheetData {
  const sh = newSheet('Anggaran');
  const c = sh.cells as Record<string, { v: string; s?: Record<string, unknown> }>;
  const put = (ref: string, v: string, s?: Record<string, unknown>) => {
    const m = /^([A-Z])(\d+)$/.exec(ref)!;
    c[`${+m[2] - 1},${m[1].charCodeAt(0) - 65}`] = s ? { v, s } : { v };
  };
  put('A1', 'Anggaran Bakti Sosial RW 05', { b: 1, fs: 16 });
  const head = { b: 1, bg: '#e6f2ea' };
  put('A3', 'Item', head);
  for (const [ref, v] of [['B3', 'Jumlah'], ['C3', 'Satuan'], ['D3', 'Harga satuan'], ['E3', 'Total']]) put(ref, v, { ...head, al: 'center' });
  const lines: Array<[string, number, string, number]> = [
    ['Paket sembako', 60, 'paket', 150000],
    ['Obat dan vitamin', 1, 'paket', 2500000],
    ['Konsumsi relawan', 40, 'kotak', 25000],
    ['Alat kebersihan', 1, 'set', 1200000],
    ['Spanduk dan cetak', 2, 'lembar', 300000],
  ];
  lines.forEach(([item, qty, unit, price], i) => {
    const r = 4 + i;
    put('A' + r, item);
    put('B' + r, String(qty));
    put('C' + r, unit, { al: 'center' });
    put('D' + r, String(price), { nf: 'rp' });
    put('E' + r, `=B${r}*D${r}`, { nf: 'rp' });
  });
  const thin = { t: 1, b: 1, l: 1, r: 1 };
  put('D10', 'Total kebutuhan', { b: 1 });
  put('E10', '=SUM(E4:E8)', { b: 1, nf: 'rp', bo: thin });
  put('D11', 'Dana tersedia');
  put('E11', '21000000', { nf: 'rp' });
  put('D12', 'Sisa dana');
  put('E12', '=E11-E10', { nf: 'rp' });
  put('D13', 'Terpakai');
  put('E13', '=E10/E11', { nf: 'pct' });
  put('D14', 'Status');
  put('E14', '=IF(E12>=0;"Cukup";"Kurang")', { al: 'right' });
  sh.colW = { 0: 190, 1: 80, 2: 80, 3: 130, 4: 150 };
  return { title: 'Anggaran Bakti Sosial', sheets: [sh], active: 0 };
}

const box = (x: number, y: number, w: number, hh: number, html: string, more: Record<string, unknown> = {}) =>
  ({ id: uid(), t: 'text', x, y, w, h: hh, html, fs: 24, b: 0, al: 'left', ph: '', fill: null, ...more });

export function sampleDeck(): DeckData {
  return {
    title: 'Presentasi Bakti Sosial',
    theme: 1,
    cur: 0,
    slides: [
      {
        bg: null,
        els: [
          box(80, 170, 800, 120, '<p>Bakti Sosial RW 05</p>', { fs: 58, b: 1, al: 'center' }),
          { id: uid(), t: 'shape', shape: 'round', x: 420, y: 300, w: 120, h: 8, fill: null, html: '', fs: 24, b: 0, al: 'center', ph: '' },
          box(80, 325, 800, 60, '<p>Rapat warga · Sabtu, 6 Desember 2026</p>', { fs: 26, al: 'center' }),
        ],
        notes: 'Sambut warga, jelaskan singkat mengapa bakti sosial diadakan tahun ini.',
      },
      {
        bg: null,
        els: [
          box(60, 40, 840, 90, '<p>Tujuan kegiatan</p>', { fs: 40, b: 1 }),
          box(60, 150, 840, 330, '<ul><li>Lingkungan bersih sebelum musim hujan</li><li>Pemeriksaan kesehatan gratis untuk lansia dan anak</li><li>Sembako untuk 60 keluarga</li></ul>', { fs: 28 }),
        ],
        notes: '',
      },
      {
        bg: null,
        els: [
          box(60, 40, 840, 90, '<p>Anggaran &amp; waktu</p>', { fs: 40, b: 1 }),
          { id: uid(), t: 'shape', shape: 'round', x: 60, y: 160, w: 400, h: 220, fill: null, html: '<p><b>Rp 20,3 juta</b></p><p><span style="font-size:18px">dari dana tersedia Rp 21 juta</span></p>', fs: 40, b: 0, al: 'center', ph: '' },
          box(500, 160, 400, 220, '<p><b>Sabtu, 6 Desember 2026</b></p><p>07.00 – 12.00 WITA</p><p>Balai warga RW 05</p>', { fs: 24 }),
        ],
        notes: 'Rincian anggaran ada di lembar kerja “Anggaran Bakti Sosial”; grafiknya bisa dibuat dengan fitur grafik di Lembar Kerja.',
      },
    ],
  } as DeckData;
}

/** Adds the three samples to the work list: deck, sheet, document (newest, listed first). */
export function addSamples(now = Date.now()): Item[] {
  const made: Item[] = [
    { id: uid(), app: 'deck', title: 'Presentasi Bakti Sosial', at: now, data: sampleDeck() },
    { id: uid(), app: 'sheet', title: 'Anggaran Bakti Sosial', at: now + 1, data: sampleSheet() },
    { id: uid(), app: 'doc', title: 'Rencana Bakti Sosial RW 05', at: now + 2, data: sampleDoc() },
  ];
  for (const it of made) TOUCH.add(it.id);
  setRecent([...made, ...RECENT].sort((x, y) => y.at - x.at));
  return made;
}

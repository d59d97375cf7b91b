// The document's data hooks: blank data, the blank test, a title from the content, the sample.
// No editor here, so the core's tests and the start-up can use them without a page.
import type { DocData } from '../core/state';
import type { ToolData } from '../core/tools';
import { plainStart } from '../core/items';
import { DOC_RULES } from './rules';

/** The "Lihat contoh" document: a plan for a neighbourhood social day. */
function sampleDoc(): DocData {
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

export const DOC_DATA: ToolData<'doc'> = {
  rules: DOC_RULES,
  blank: () => ({ title: '', html: '<p><br></p>' }),
  isBlank: (d: DocData) => !plainStart(d.html, 1) && !/<(img|table|hr)[\s/>]/i.test(String(d.html ?? '')),
  title: (d: DocData) => plainStart(d.html, 60),
  sample: sampleDoc,
};

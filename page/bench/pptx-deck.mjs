// Workload for the PowerPoint benchmark, built in the page: a deck of `slides` slides with `pictures`
// distinct photos (1200 × 800 JPEG noise, about 150–250 kB each) on every fifth slide, a small logo on
// every slide, a title, a list, a shape, notes, a table every seventh slide, a transition every
// ninth and an animation every third. Answers the sizes the saved file is measured against.
export async function makeDeck(page, { slides, pictures }) {
  return page.evaluate(async ({ slides, pictures }) => {
    const pics = [];
    const c = document.createElement('canvas');
    c.width = 1200; c.height = 800;
    const g = c.getContext('2d');
    let seed = 7;
    const rnd = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
    for (let p = 0; p < pictures; p++) {
      for (let i = 0; i < 900; i++) {
        g.fillStyle = `hsl(${Math.floor(rnd() * 360)},${40 + Math.floor(rnd() * 50)}%,${30 + Math.floor(rnd() * 50)}%)`;
        g.fillRect(rnd() * 1200, rnd() * 800, 10 + rnd() * 120, 10 + rnd() * 90);
      }
      pics.push(c.toDataURL('image/jpeg', 0.8));
    }
    const l = document.createElement('canvas');
    l.width = 120; l.height = 60;
    const lg = l.getContext('2d');
    lg.fillStyle = '#c24e28'; lg.fillRect(0, 0, 120, 60);
    lg.fillStyle = '#fff'; lg.font = 'bold 28px sans-serif'; lg.fillText('RW 05', 10, 40);
    const logo = l.toDataURL('image/png');
    const out = [];
    let text = 0;
    const note = (s) => { text += new TextEncoder().encode(s).length; return s; };
    for (let i = 0; i < slides; i++) {
      const els = [
        { t: 'text', x: 60, y: 36, w: 700, h: 84, html: `<p>${note(`Bagian ${i + 1}: rencana kegiatan`)}</p>`, fs: 40, b: 1 },
        { t: 'text', x: 60, y: 132, w: 480, h: 370, html: `<ul><li>${note('Sasaran dan anggaran')}</li><li>${note('Waktu dan tempat')}</li><li>${note('Penanggung jawab')}</li></ul>`, fs: 26, ...(i % 3 === 0 ? { an: { t: 'fade', o: 1 } } : {}) },
        { t: 'shape', shape: ['round', 'ellipse', 'star', 'arrR'][i % 4], x: 600, y: 150, w: 280, h: 160, html: `<p>${note('Catatan')}</p>`, fs: 24, al: 'center', fill: null },
        { t: 'img', src: logo, x: 800, y: 30, w: 120, h: 60 },
      ];
      if (i % 5 === 0) els.push({ t: 'img', src: pics[i / 5 % pictures], x: 560, y: 300, w: 360, h: 220, fit: 'cover' });
      if (i % 7 === 0) els.push({ t: 'tbl', x: 60, y: 400, w: 480, h: 120, cells: [[note('Item'), note('Jumlah')], [note('Sembako'), note('60')], [note('Obat'), note('1')]] });
      out.push({ bg: null, els, notes: note('Catatan pembicara untuk slide ' + (i + 1)), ...(i % 9 === 0 ? { tr: 'fade' } : {}) });
    }
    window.__bigDeck = { title: 'Besar', theme: 1, cur: 0, slides: out };
    const bytesOf = (src) => Math.floor((src.length - src.indexOf(',') - 1) * 3 / 4);
    return { pictures: [...pics, logo].reduce((n, p) => n + bytesOf(p), 0), text };
  }, { slides, pictures });
}

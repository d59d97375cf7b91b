// Icons of the notes view, drawn on the kit's 24-unit grid in its line style.
import { ICONS } from '../core/ui';

const P = (d: string) => `<path d="${d}"/>`;

Object.assign(ICONS, {
  pin: P('M9 4h6l-1 5 3 3v2H7v-2l3-3z') + P('M12 14v6'),
  tag: P('M4 12V4.5h7.5L20 13l-7.5 7.5z') + '<circle cx="8.5" cy="8.5" r="1.3"/>',
  archive: '<rect x="3.5" y="4.5" width="17" height="4.5" rx="1"/>' + P('M5 9v10h14V9M10 13h4'),
  palette: P('M12 3.5a8.5 8.5 0 1 0 0 17c1.4 0 2-1 1.5-2.2-.6-1.3.2-2.8 1.7-2.8H18a3 3 0 0 0 2.5-3A8.5 8.5 0 0 0 12 3.5z')
    + '<circle cx="7.5" cy="11" r="1.1"/><circle cx="10" cy="7" r="1.1"/><circle cx="14.5" cy="7" r="1.1"/>',
  sticky: P('M5 4.5h14v10l-5 5H5z') + P('M14 19.5v-5h5'),
  checklist: P('M4 6.5l1.8 1.8L9 5M4 14.5l1.8 1.8L9 13') + P('M12 7h8M12 15h8'),
  heading: P('M6 5v14M15 5v14M6 12h9') + P('M18 12.5l2-1.5v8'),
});

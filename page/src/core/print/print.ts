// The print step: pages into the print area, a page rule for their size, then the print dialog —
// the shell's print operation in the desktop app, window.print() in a browser. Everything else is
// hidden by the print styles, so the printout is exactly the pages handed in.
import { SHELL, inv } from '../inv';
import { toast } from '../ui/toast';
import './print.css';

export const PRINT_UNAVAILABLE = 'Cetak tidak tersedia di tampilan ini. Buka berkas HTML-nya langsung di browser.';
/** Delay between filling the print area and opening the dialog (pictures settle). */
export const PRINT_DELAY = 300;

let area: HTMLElement | null = null;
let rule: HTMLStyleElement | null = null;
let pending: ReturnType<typeof setTimeout> | undefined;

function printArea(): HTMLElement {
  if (!area || !area.isConnected) {
    area = document.createElement('div');
    area.className = 'print-area notr';
    document.body.append(area);
  }
  return area;
}

function pageRule(): HTMLStyleElement {
  if (!rule || !rule.isConnected) {
    rule = document.createElement('style');
    rule.className = 'print-rule';
    document.head.append(rule);
  }
  return rule;
}

/** Empties the print area and the page rule (after printing, or when printing failed). */
export function clearPrint(): void {
  clearTimeout(pending);
  pending = undefined;
  if (area) area.replaceChildren();
  if (rule) rule.textContent = '';
}

let hooked = false;
function hookAfterPrint(): void {
  if (hooked) return;
  hooked = true;
  window.addEventListener('afterprint', () => { if (!SHELL) clearPrint(); });
}

/** Paper of a printout in mm; `size` and `margin` are the page rule's (default: W × H, no margin). */
export interface Paper { W: number; H: number; size?: string; margin?: string }

/** Opens the print dialog for the pages now in the print area. */
async function openDialog(paper: Paper): Promise<void> {
  if (SHELL) {
    // The shell's print operation runs with its own dialog and answers when it is done.
    try { await inv('print_page', { width: paper.W, height: paper.H }); } catch (e) { console.error(e); toast(PRINT_UNAVAILABLE, 4500); }
    clearPrint();
    return;
  }
  try {
    if (typeof window.print !== 'function') throw new Error('no print');
    window.print();
  } catch (e) {
    console.error(e);
    clearPrint();
    toast(PRINT_UNAVAILABLE, 4500);
  }
}

/** Prints the given pages on the given paper. */
export function printOut(pages: HTMLElement[], paper: Paper): void {
  hookAfterPrint();
  clearPrint();
  printArea().append(...pages);
  pageRule().textContent = `@page{size:${paper.size || `${paper.W}mm ${paper.H}mm`};margin:${paper.margin || '0'}}`;
  pending = setTimeout(() => { pending = undefined; void openDialog(paper); }, PRINT_DELAY);
}

// The three tools' data hooks, registered without editors, as main.ts registers them in the page.
import { clearTools, registerTool, type ToolHooks } from '../../src/core/tools';
import { APPS, type App } from '../../src/core/state';
import { DOC_DATA } from '../../src/doc/data';
import { SHEET_DATA } from '../../src/sheet/data';
import { DECK_DATA } from '../../src/deck/data';

const DATA = { doc: DOC_DATA, sheet: SHEET_DATA, deck: DECK_DATA };

/** Forgets every registration, then registers each tool's data hooks plus the test's own hooks. */
export function useTools(extra: { [A in App]?: Partial<ToolHooks<A>> } = {}): void {
  clearTools();
  for (const a of APPS) registerTool({ app: a, ...DATA[a], ...(extra[a] ?? {}) } as ToolHooks<typeof a>);
}

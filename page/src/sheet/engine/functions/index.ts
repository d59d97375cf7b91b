// The function library: every family's rows and the alternative names, registered with the
// evaluator's table when this module is imported. Registration checks the table against
// itself: every alias and every catalogue entry must name a registered function.
import { FUNCS, lookupFn, registerAliases, registerFunctions, type FnRow } from '../fnapi';
import { ALIAS_PAIRS } from './aliases';
import { CONDITIONAL } from './conditional';
import { DATETIME } from './datetime';
import { FINANCIAL } from './financial';
import { FNHELP } from './fnhelp';
import { INFO } from './info';
import { LOGICAL } from './logical';
import { LOOKUP } from './lookup';
import { MATH } from './math';
import { STATS } from './stats';
import { TERBILANG } from './terbilang';
import { TEXT } from './text';

/// Every row of the library, family by family.
export const LIBRARY: readonly FnRow[] = [
  ...STATS, ...CONDITIONAL, ...MATH, ...LOGICAL, ...INFO, ...TEXT, ...TERBILANG, ...DATETIME, ...LOOKUP, ...FINANCIAL,
];

/// Registers the library; safe to call more than once.
export function registerLibrary(): void {
  const seen = new Set<string>();
  for (const row of LIBRARY) {
    if (seen.has(row.name)) throw new Error(`function ${row.name} defined twice`);
    seen.add(row.name);
  }
  registerFunctions(LIBRARY);
  registerAliases(ALIAS_PAIRS);
  for (const [alias, target] of ALIAS_PAIRS) {
    if (!FUNCS.has(target)) throw new Error(`alias ${alias} names the unknown function ${target}`);
  }
  for (const e of FNHELP) if (!lookupFn(e.name)) throw new Error(`catalogue entry ${e.name} has no function`);
}

registerLibrary();

export { ALIAS_PAIRS } from './aliases';
export { FNHELP, ROWS as FNHELP_ROWS, type FnHelp } from './fnhelp';
export { terbilang } from './terbilang';

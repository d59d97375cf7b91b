// Formula text between the sheet's dialect and the one spreadsheet files store: argument separators, Indonesian
// names, logical words, and the "_xlfn." prefix that files put before functions newer than their base format.
// Without that prefix the other programs do not know such a function and show #NAME?; reading drops it again.
import { ALIASES, lookupFn, parseEntry, ERR, type Node } from '../engine/index';

/** Functions that files store with "_xlfn." (those the other programs added after their 2007 format). */
const FUTURE = new Set((
  'ACOT ACOTH AGGREGATE ARABIC ARRAYTOTEXT BASE BETA.DIST BETA.INV BINOM.DIST BINOM.DIST.RANGE BINOM.INV BITAND BITLSHIFT '
  + 'BITOR BITRSHIFT BITXOR BYCOL BYROW CEILING.MATH CEILING.PRECISE CHISQ.DIST CHISQ.DIST.RT CHISQ.INV CHISQ.INV.RT '
  + 'CHISQ.TEST CHOOSECOLS CHOOSEROWS COMBINA CONCAT CONFIDENCE.NORM CONFIDENCE.T COT COTH COVARIANCE.P COVARIANCE.S CSC '
  + 'CSCH DAYS DECIMAL DROP ECMA.CEILING ENCODEURL ERF.PRECISE ERFC.PRECISE EXPAND EXPON.DIST F.DIST F.DIST.RT F.INV '
  + 'F.INV.RT F.TEST FILTERXML FLOOR.MATH FLOOR.PRECISE FORECAST.ETS FORECAST.ETS.CONFINT FORECAST.ETS.SEASONALITY '
  + 'FORECAST.ETS.STAT FORECAST.LINEAR FORMULATEXT GAMMA GAMMA.DIST GAMMA.INV GAMMALN.PRECISE GAUSS HSTACK HYPGEOM.DIST '
  + 'IFNA IFS IMCOSH IMCOT IMCSC IMCSCH IMSEC IMSECH IMSINH IMTAN ISFORMULA ISO.CEILING ISOMITTED ISOWEEKNUM LAMBDA LET '
  + 'LOGNORM.DIST LOGNORM.INV MAKEARRAY MAP MAXIFS MINIFS MODE.MULT MODE.SNGL MUNIT NEGBINOM.DIST NETWORKDAYS.INTL '
  + 'NORM.DIST NORM.INV NORM.S.DIST NORM.S.INV NUMBERVALUE PDURATION PERCENTILE.EXC PERCENTILE.INC PERCENTRANK.EXC '
  + 'PERCENTRANK.INC PERMUTATIONA PHI POISSON.DIST QUARTILE.EXC QUARTILE.INC RANDARRAY RANK.AVG RANK.EQ REDUCE RRI SCAN '
  + 'SEC SECH SEQUENCE SHEET SHEETS SINGLE SKEW.P SORTBY STDEV.P STDEV.S SWITCH T.DIST T.DIST.2T T.DIST.RT T.INV T.INV.2T '
  + 'T.TEST TAKE TEXTAFTER TEXTBEFORE TEXTJOIN TEXTSPLIT TOCOL TOROW UNICHAR UNICODE UNIQUE VALUETOTEXT VAR.P VAR.S VSTACK '
  + 'WEBSERVICE WEIBULL.DIST WORKDAY.INTL WRAPCOLS WRAPROWS XLOOKUP XMATCH XOR Z.TEST'
).split(' '));
/** Functions stored with both prefixes. */
const WORKSHEET_FUTURE = new Set(['FILTER', 'SORT']);

/** The prefix a function is stored with ("" for the functions of the base format). */
export function xlPrefix(name: string): string {
  return WORKSHEET_FUTURE.has(name) ? '_xlfn._xlws.' : FUTURE.has(name) ? '_xlfn.' : '';
}

/** Calls `part` on every stretch of formula text outside double-quoted literals and quoted sheet names, which are
 *  copied unchanged. */
function outsideLiterals(f: string, part: (s: string) => string): string {
  let out = '', i = 0;
  while (i < f.length) {
    let j = i;
    while (j < f.length && f[j] !== '"' && f[j] !== "'") j++;
    if (j > i) out += part(f.slice(i, j));
    if (j >= f.length) break;
    const q = f[j];
    let k = j + 1;
    for (; k < f.length; k++) {
      if (f[k] !== q) continue;
      if (f[k + 1] === q) { k++; continue; }
      break;
    }
    out += f.slice(j, k + 1);
    i = k + 1;
  }
  return out;
}

const CALL = /(^|[^A-Za-z0-9_.])([A-Za-z_][A-Za-z0-9_.]*)\s*\(/g;
const LOGICAL = /(^|[^A-Za-z0-9_.])(BENAR|SALAH)(?![A-Za-z0-9_.(!])/gi;

/** A formula of the sheet (without "=") in the files' dialect: "," between arguments, every name by its canonical
 *  function (JUMLAH → SUM) in upper case with its file prefix, BENAR and SALAH as TRUE and FALSE. */
export function toExcelF(f: string): string {
  return outsideLiterals(f, (s) => s
    .replace(/;/g, ',')
    .replace(CALL, (_, pre: string, name: string) => {
      const up = name.toUpperCase();
      const canon = ALIASES.get(up) ?? up;
      return pre + xlPrefix(canon) + canon + '(';
    })
    .replace(LOGICAL, (_, pre: string, w: string) => pre + (w.toUpperCase() === 'BENAR' ? 'TRUE' : 'FALSE')));
}

const PREFIXES = /(^|[^A-Za-z0-9_.])(?:_xlfn\.|_xlws\.)+(?=[A-Za-z_])/gi;
const LOGICAL_CALL = /(^|[^A-Za-z0-9_.])(TRUE|FALSE)\s*\(\s*\)/gi;

/** A formula from a file (without "=") in the sheet's dialect: the file prefixes dropped, and the logical
 *  functions TRUE() and FALSE() (as some programs write the constants) made constants. */
export function fromExcelF(f: string): string {
  return outsideLiterals(f, (s) => s.replace(PREFIXES, '$1').replace(LOGICAL_CALL, (_, pre: string, w: string) => pre + w.toUpperCase()));
}

const ODF_REF = /\[\$?('(?:[^']|'')+'|[A-Za-z0-9_.]+)?\.(\$?[A-Za-z]{1,3}\$?\d+)(?::\$?('(?:[^']|'')+'|[A-Za-z0-9_.]+)?\.(\$?[A-Za-z]{1,3}\$?\d+))?\]/g;

/** A formula of an ODS file as SheetJS hands it over, with the references it leaves in their ODF form
 *  ([$'Data Kas'.C7], [.A1:.B2]) written as the other references are. A range across two sheets stays as it is
 *  (the engine cannot compute it, so the file's value is kept). */
export function fromOdsF(f: string): string {
  return f.replace(ODF_REF, (m, sh1: string | undefined, a: string, sh2: string | undefined, b: string | undefined) => {
    if (sh2 && sh2 !== sh1) return m;
    const pre = sh1 ? sh1 + '!' : '';
    return pre + a + (b ? ':' + b : '');
  });
}

/** Whether the engine can compute a formula (without "="): it parses, calls only functions the engine has, uses no
 *  name it does not know, and names only sheets of the workbook (upper-cased names in `sheets`). */
export function evaluable(f: string, sheets: ReadonlySet<string>): boolean {
  const stack: Node[] = [parseEntry(f).n];
  while (stack.length) {
    const n = stack.pop()!;
    switch (n.k) {
      case 'err': if (n.v === ERR.NAME || n.v === ERR.ERROR) return false; break;
      case 'ref': case 'rng': if (n.sh !== null && !sheets.has(n.sh.toUpperCase())) return false; break;
      case 'neg': case 'pct': stack.push(n.a); break;
      case 'bin': stack.push(n.a, n.b); break;
      case 'call':
        if (!lookupFn(n.name)) return false;
        stack.push(...n.args);
        break;
    }
  }
  return true;
}

/** Formulas other programs cannot compute (they lack the function): written as their computed text. */
export const OWN_ONLY = /TERBILANG\s*\(/i;

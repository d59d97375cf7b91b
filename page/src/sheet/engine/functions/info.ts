// Information: kind tests on one value.
import { ERR, FErr, type FnRow } from '../fnapi';
import { def } from './args';

export const INFO: readonly FnRow[] = [
  def('ISBLANK', 'info', ['e'], ([v]) => v === null || v === ''),
  def('ISNUMBER', 'info', ['e'], ([v]) => typeof v === 'number'),
  def('ISTEXT', 'info', ['e'], ([v]) => typeof v === 'string'),
  def('ISERROR', 'info', ['e'], ([v]) => v instanceof FErr),
  def('NA', 'info', [], () => ERR.NA),
];

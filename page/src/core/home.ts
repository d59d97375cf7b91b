// The home screen (placeholder until the interface kit's home screen lands).
import { VIEW } from './state';
import { UI } from './hooks';

export function showHome(): void {
  VIEW.home = true;
  VIEW.notes = false;
  UI.redrawHome();
}

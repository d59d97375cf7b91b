// Changes the editor makes to the page's text directly (replace-all), kept as single undo steps on top
// of the web view's own history. A step is taken back by giving the same text nodes their old text, so
// the web view's earlier steps, which point into those nodes, stay valid and run after it.

import { ED, pageHTML, docChanged, onDocLoad, updDocTb } from './editor';

interface Step {
  nodes: Text[];
  before: string[];
  after: string[];
  /** The page as this step left it and as it found it: a step runs only from the state it belongs to. */
  htmlAfter: string;
  htmlBefore: string;
}

const undone: Step[] = [];
const done: Step[] = [];

onDocLoad(() => { done.length = 0; undone.length = 0; });

/** Records text-node changes just made (each node with its text from before) as one undo step. */
export function recordTextStep(changes: Array<[Text, string]>, htmlBefore: string): void {
  if (!changes.length) return;
  done.push({
    nodes: changes.map(([n]) => n), before: changes.map(([, b]) => b), after: changes.map(([n]) => n.data),
    htmlAfter: pageHTML(), htmlBefore,
  });
  undone.length = 0;
}

function apply(s: Step, texts: string[]): boolean {
  if (!s.nodes.every((n) => ED.page?.contains(n))) return false;
  s.nodes.forEach((n, i) => { n.data = texts[i]; });
  docChanged();
  updDocTb();
  return true;
}

/** Undoes the newest own step when the page is as that step left it (later edits of the web view's
 *  own are undone by it first). True when it acted. */
export function ownUndo(): boolean {
  const s = done[done.length - 1];
  if (!s || !ED.page || pageHTML() !== s.htmlAfter) return false;
  done.pop();
  if (!apply(s, s.before)) return false;
  undone.push(s);
  return true;
}

/** Redoes the newest undone own step when the page is as that step found it. True when it acted. */
export function ownRedo(): boolean {
  const s = undone[undone.length - 1];
  if (!s || !ED.page || pageHTML() !== s.htmlBefore) return false;
  undone.pop();
  if (!apply(s, s.after)) return false;
  done.push(s);
  return true;
}

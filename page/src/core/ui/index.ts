// The interface kit every page area uses.
import './ui.css';
export { h, add, userText, asNode, NOTR, type Props, type Kids, type Child } from './dom';
export { toast, hideToast, type ToastAction } from './toast';
export { dialog, dialogOpen, type DialogOpts, type DialogResult } from './dialog';
export { menu, closeMenu, menuOpen, atPoint, focusMenu, buildMenubar, onBeforeMenubar, placeMenu, type MenuItem, type MenuEntry, type MenuOpts, type BarMenu, type Anchor } from './menu';
export { icon, iconize, iconizeAll, watchIcons, ICONS } from './icons';
export { themeDialog, keysDialog, aboutDialog, setShortcuts, shortcutTable, type ShortcutRow } from './appdialogs';
export { fitBar, FIT_OUT, type FitBar, type FitItem } from './fitbar';

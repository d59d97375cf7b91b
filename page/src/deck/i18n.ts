export const ROWS: readonly (readonly [string, string, string])[] = [];

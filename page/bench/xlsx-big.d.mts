export function rowOf(i: number): [string, string | number][];
export function bigXlsx(rows?: number): Promise<{ bytes: Uint8Array; rows: number }>;

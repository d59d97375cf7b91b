export function buildXlsxHarness(): Promise<{ url: string; dir: string; cleanup: () => Promise<void> }>;

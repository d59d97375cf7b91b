export function docWorkerSource(): Promise<string | null>;
export function buildIoHarness(): Promise<{ url: string; dir: string; cleanup: () => Promise<void> }>;

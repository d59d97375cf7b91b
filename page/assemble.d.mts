// Types of assemble.mjs for the TypeScript harnesses.
export declare const PAGE_DIR: string;
export declare const PAGE_VERSION: string;
export declare function scriptHash(js: string): string;
export declare function assemblePage(opts?: {
  entry?: string | { contents: string; name?: string };
  minify?: boolean;
  dev?: boolean;
  version?: string;
  head?: string;
  target?: string[];
}): Promise<{ html: string; hash: string }>;

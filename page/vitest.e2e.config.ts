import { defineConfig } from 'vitest/config';

// End-to-end tests drive headless Chromium against the built page (e2e/run.mjs serves it).
export default defineConfig({
  test: {
    include: ['e2e/**/*.e2e.ts'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
});

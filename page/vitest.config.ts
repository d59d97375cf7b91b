import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['test/**/*.test.ts'],
    environment: 'node',
    pool: 'threads',
    // The hostile-input cases do real work; on a loaded machine they outlast the 5 s default,
    // and speed is measured by the benchmarks, not here.
    testTimeout: 30_000,
  },
});

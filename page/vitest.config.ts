import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['test/**/*.test.ts'],
    environment: 'node',
    pool: 'threads',
    // The suite shares two cores with builds and browsers: a slow test is given time, not failed.
    testTimeout: 30_000,
  },
});

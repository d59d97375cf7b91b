import { defineConfig } from 'vitest/config';

// Calendar code runs once per time zone, each zone in processes of its own (the zone is read
// when a process starts): no offset, a half-hour one, two with daylight saving time (north and
// south) and one far east of the date line. Those test files are named *.tz.test.ts.
const ZONES = ['UTC', 'Asia/Jakarta', 'Asia/Kolkata', 'America/New_York', 'Pacific/Auckland'];
const TZ_FILES = 'test/**/*.tz.test.ts';
// The hostile-input cases do real work and the suite shares two cores with builds and browsers:
// a slow test is given time, not failed; speed is measured by the benchmarks.
const base = { environment: 'node' as const, testTimeout: 30_000 };

export default defineConfig({
  test: {
    projects: [
      { test: { ...base, name: 'unit', include: ['test/**/*.test.ts'], exclude: [TZ_FILES], pool: 'threads' as const } },
      ...ZONES.map((tz) => ({ test: { ...base, name: 'tz-' + tz, include: [TZ_FILES], pool: 'forks' as const, env: { TZ: tz } } })),
    ],
  },
});

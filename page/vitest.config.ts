import { defineConfig } from 'vitest/config';

// Calendar code runs once per time zone, each zone in processes of its own (the zone is read
// when a process starts): no offset, a half-hour one, two with daylight saving time (north and
// south) and one far east of the date line. Those test files are named *.tz.test.ts.
const ZONES = ['UTC', 'Asia/Jakarta', 'Asia/Kolkata', 'America/New_York', 'Pacific/Auckland'];
const TZ_FILES = 'test/**/*.tz.test.ts';

export default defineConfig({
  test: {
    projects: [
      { test: { name: 'unit', include: ['test/**/*.test.ts'], exclude: [TZ_FILES], environment: 'node', pool: 'threads' } },
      ...ZONES.map((tz) => ({ test: { name: 'tz-' + tz, include: [TZ_FILES], environment: 'node', pool: 'forks' as const, env: { TZ: tz } } })),
    ],
  },
});

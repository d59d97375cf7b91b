declare const __TULIMA_VERSION__: string;

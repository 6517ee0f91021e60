import { configure } from '@testing-library/dom';

// waitFor gives up after 1 s by default; on a machine busy with builds a
// screen's first render and its answered requests can take longer than that.
// A passing condition still returns as soon as it holds.
configure({ asyncUtilTimeout: 5_000 });

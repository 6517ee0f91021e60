// A scenario whose tests are steps of one story: each starts from the screen
// and the data the step before it left. When a step fails, the later ones
// have nothing to start from; run anyway they would fail too, on a screen
// they never reached, each after a long wait, and hide the one real reason.
// So every later step is skipped at once with a note naming the failed step
// and its reason.

import { it, type TestContext } from 'vitest';

export type Step = (title: string, body: (context: TestContext) => Promise<void>, timeout?: number) => void;

function firstLine(text: string | undefined): string {
  return (text ?? 'no reason given').split('\n')[0]!.trim();
}

/** Declares the steps of one scenario, in order; call it once per chain. */
export function scenarioSteps(): Step {
  let broken: string | undefined;
  return (title, body, timeout) =>
    it(
      title,
      async (context) => {
        if (broken) context.skip(broken);
        // Also called for a step that runs out of time, whose body never returns.
        context.onTestFailed(({ task }) => {
          broken ??= `needs the earlier step "${title}", which failed: ${firstLine(task.result?.errors?.[0]?.message)}`;
        });
        await body(context);
      },
      timeout,
    );
}

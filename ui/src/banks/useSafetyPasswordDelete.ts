// A delete behind a confirmation that may ask for the account's safety
// password: what is waiting for confirmation, the typed password, whether the
// input shows, the failure's message, and whether the delete runs.

import { useState } from 'react';
import { isSafetyPasswordError, mutationErrorMessage } from '@/data';

export interface SafetyPasswordDeleteOptions<T> {
  /** Whether the input shows for this target before the back end has said anything. */
  asksForPassword: (target: T) => boolean;
  /** Sends the delete; resolves once the caches are refreshed. */
  remove: (target: T, safetyPassword: string | undefined) => Promise<unknown>;
  failureText: string;
  /** A back end's refusal about the password keeps the input for every later target too. */
  keepInputAfterRefusal: boolean;
}

export interface SafetyPasswordDelete<T> {
  target: T | null;
  password: string;
  setPassword: (text: string) => void;
  showPassword: boolean;
  error: string;
  pending: boolean;
  canDelete: boolean;
  ask: (target: T) => void;
  /** Closing is refused while the delete runs; it forgets the target and the password. */
  close: () => void;
  confirm: () => Promise<void>;
}

export function useSafetyPasswordDelete<T>(options: SafetyPasswordDeleteOptions<T>): SafetyPasswordDelete<T> {
  const [target, setTarget] = useState<T | null>(null);
  const [password, setPassword] = useState('');
  const [refused, setRefused] = useState(false);
  const [error, setError] = useState('');
  const [pending, setPending] = useState(false);

  const showPassword = refused || (target !== null && options.asksForPassword(target));
  const trimmed = password.trim();
  const canDelete = target !== null && !pending && (!showPassword || trimmed !== '');

  const close = () => {
    if (pending) return;
    setTarget(null);
    setPassword('');
    setError('');
    if (!options.keepInputAfterRefusal) setRefused(false);
  };

  const confirm = async () => {
    if (!canDelete || target === null) return;
    setPending(true);
    setError('');
    try {
      await options.remove(target, trimmed === '' ? undefined : trimmed);
      setTarget(null);
      setPassword('');
      if (!options.keepInputAfterRefusal) setRefused(false);
    } catch (failure) {
      const message = mutationErrorMessage(failure, options.failureText);
      setError(message);
      if (isSafetyPasswordError(message)) setRefused(true);
    } finally {
      setPending(false);
    }
  };

  return {
    target,
    password,
    setPassword,
    showPassword,
    error,
    pending,
    canDelete,
    ask: (next) => {
      setError('');
      setTarget(next);
    },
    close,
    confirm,
  };
}

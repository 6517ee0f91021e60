import '@/kit/theme.css';
import { StrictMode, useEffect, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { invoke } from '@/host/bridge';

// A minimal root until the application's own: it proves the page reached the
// native side by showing the device name the bridge answers.
function Root() {
  const [deviceName, setDeviceName] = useState<string>('…');
  useEffect(() => {
    invoke<string>('get_device_name').then(
      (name) => setDeviceName(name),
      (error: unknown) => setDeviceName(`unavailable (${String(error)})`),
    );
  }, []);
  return (
    <main style={{ fontFamily: "'Space Grotesk Variable', sans-serif", padding: '2rem' }}>
      <h1>VELLUMO</h1>
      <p>
        Device: <span data-testid="device-name">{deviceName}</span>
      </p>
    </main>
  );
}

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <Root />
  </StrictMode>,
);

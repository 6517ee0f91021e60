import '@/kit/theme.css';
import { bootPage } from '@/app/boot';

void bootPage(document.getElementById('root')!);

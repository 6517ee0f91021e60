// A test fixture, not part of the shipped page: every kit component in its
// variants and sizes on one screen, so the theme can be checked by eye.
import { BoldIcon, ItalicIcon, PlusIcon, Trash2Icon, UnderlineIcon } from 'lucide-react';
import type { ReactNode } from 'react';

import {
  Badge,
  Button,
  Calendar,
  Card,
  CardContent,
  CardDescription,
  CardHeader,
  CardTitle,
  Checkbox,
  Input,
  Label,
  Popover,
  PopoverContent,
  PopoverTrigger,
  Select,
  SelectContent,
  SelectItem,
  SelectTrigger,
  SelectValue,
  Switch,
  Table,
  TableBody,
  TableCell,
  TableFooter,
  TableHead,
  TableHeader,
  TableRow,
  ToggleGroup,
  ToggleGroupItem,
} from '@/kit';

const buttonVariants = ['default', 'outline', 'secondary', 'ghost', 'destructive', 'link'] as const;
const buttonSizes = ['xs', 'sm', 'default', 'lg'] as const;
const iconSizes = ['icon-xs', 'icon-sm', 'icon', 'icon-lg'] as const;
const surfaces = [
  'theme-soft-surface',
  'theme-soft-surface-alt',
  'theme-spotlight',
  'theme-danger-surface',
  'theme-sticky-accent',
  'theme-sidebar-surface',
  'theme-elevated-card',
  'theme-soft-shadow',
];
const shades = ['50', '100', '200', '300', '400', '500', '600', '700', '800', '900', '950'];
const shadeFill: Record<string, string> = {
  '50': 'bg-theme-50',
  '100': 'bg-theme-100',
  '200': 'bg-theme-200',
  '300': 'bg-theme-300',
  '400': 'bg-theme-400',
  '500': 'bg-theme-500',
  '600': 'bg-theme-600',
  '700': 'bg-theme-700',
  '800': 'bg-theme-800',
  '900': 'bg-theme-900',
  '950': 'bg-theme-950',
};

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section data-gallery-section={title} className="flex flex-col gap-3">
      <h2 className="font-heading text-xs font-semibold tracking-wide text-muted-foreground uppercase">{title}</h2>
      {children}
    </section>
  );
}

/** The crossing choices, one of them disabled; the open-list screenshot shows the same. */
export function CrossingItems() {
  return (
    <>
      <SelectItem value="none">No crossing</SelectItem>
      <SelectItem value="ac-payee">A/C Payee</SelectItem>
      <SelectItem value="not-negotiable" disabled>
        Not negotiable
      </SelectItem>
      <SelectItem value="bearer">Bearer</SelectItem>
    </>
  );
}

export function KitGallery() {
  return (
    <div data-testid="kit-gallery" className="grid w-[1240px] grid-cols-3 gap-6 bg-background p-6 text-foreground">
      <div className="col-span-2 flex flex-col gap-6">
        <Section title="Buttons">
          {buttonVariants.map((variant) => (
            <div key={variant} className="flex items-center gap-2">
              {buttonSizes.map((size) => (
                <Button key={size} variant={variant} size={size}>
                  {variant} {size}
                </Button>
              ))}
              {iconSizes.map((size) => (
                <Button key={size} variant={variant} size={size} aria-label="Add">
                  <PlusIcon />
                </Button>
              ))}
            </div>
          ))}
          <div className="flex items-center gap-2">
            <Button isLoading>Saving</Button>
            <Button variant="outline" disabled>
              Disabled
            </Button>
            <Button variant="outline" aria-invalid>
              Invalid
            </Button>
            <Button variant="destructive">
              <Trash2Icon /> Delete
            </Button>
            <Button className="shadow-theme-button">Soft shadow</Button>
            <Button className="shadow-theme-button-strong">Strong shadow</Button>
          </div>
        </Section>

        <Section title="Badges">
          <div className="flex items-center gap-2">
            {(['default', 'secondary', 'destructive', 'outline', 'ghost', 'link'] as const).map((variant) => (
              <Badge key={variant} variant={variant}>
                {variant}
              </Badge>
            ))}
          </div>
        </Section>

        <Section title="Inputs, labels, select">
          <div className="grid grid-cols-3 gap-4">
            <div className="flex flex-col gap-2">
              <Label htmlFor="g-payee">Payee</Label>
              <Input id="g-payee" placeholder="Name on the cheque" />
            </div>
            <div className="flex flex-col gap-2">
              <Label htmlFor="g-amount">Amount</Label>
              <Input id="g-amount" defaultValue="1,250.000" aria-invalid />
            </div>
            <div className="flex flex-col gap-2">
              <Label htmlFor="g-memo">Memo (disabled)</Label>
              <Input id="g-memo" disabled placeholder="Not editable" />
            </div>
            <div className="flex flex-col gap-2">
              <Label>Crossing</Label>
              <Select defaultValue="ac-payee">
                <SelectTrigger className="w-full">
                  <SelectValue />
                </SelectTrigger>
                <SelectContent>
                  <CrossingItems />
                </SelectContent>
              </Select>
            </div>
            <div className="flex flex-col gap-2">
              <Label>Bank</Label>
              <Select>
                <SelectTrigger className="w-full">
                  <SelectValue placeholder="Choose a bank" />
                </SelectTrigger>
                <SelectContent>
                  <SelectItem value="a">Bank A</SelectItem>
                </SelectContent>
              </Select>
            </div>
            <div className="flex items-end gap-6 pb-2">
              <div className="flex items-center gap-2">
                <Checkbox id="g-check" defaultChecked />
                <Label htmlFor="g-check">Printed</Label>
              </div>
              <div className="flex items-center gap-2">
                <Checkbox id="g-check-off" />
                <Label htmlFor="g-check-off">Void</Label>
              </div>
              <div className="flex items-center gap-2">
                <Switch id="g-switch" defaultChecked />
                <Label htmlFor="g-switch">LAN</Label>
              </div>
              <Switch aria-label="Off" />
            </div>
          </div>
        </Section>

        <Section title="Toggle groups">
          <div className="flex items-center gap-4">
            <ToggleGroup type="multiple" variant="outline" defaultValue={['bold']}>
              <ToggleGroupItem value="bold" aria-label="Bold">
                <BoldIcon />
              </ToggleGroupItem>
              <ToggleGroupItem value="italic" aria-label="Italic">
                <ItalicIcon />
              </ToggleGroupItem>
              <ToggleGroupItem value="underline" aria-label="Underline">
                <UnderlineIcon />
              </ToggleGroupItem>
            </ToggleGroup>
            <ToggleGroup type="single" defaultValue="upper" size="sm">
              <ToggleGroupItem value="upper">UPPER</ToggleGroupItem>
              <ToggleGroupItem value="lower">lower</ToggleGroupItem>
              <ToggleGroupItem value="capitalize">Capitalize</ToggleGroupItem>
            </ToggleGroup>
            <ToggleGroup type="single" variant="outline" spacing={2} size="lg" defaultValue="b">
              <ToggleGroupItem value="a">Spaced</ToggleGroupItem>
              <ToggleGroupItem value="b" className="theme-strong-accent data-[state=on]:text-primary-foreground">
                Strong
              </ToggleGroupItem>
            </ToggleGroup>
            <ToggleGroup type="single" variant="outline" orientation="vertical" size="sm" defaultValue="top">
              <ToggleGroupItem value="top">Top</ToggleGroupItem>
              <ToggleGroupItem value="bottom">Bottom</ToggleGroupItem>
            </ToggleGroup>
          </div>
        </Section>

        <Section title="Table">
          <Card className="py-0">
            <Table>
              <TableHeader>
                <TableRow>
                  <TableHead className="w-10">
                    <Checkbox aria-label="Select all" />
                  </TableHead>
                  <TableHead>Cheque</TableHead>
                  <TableHead>Payee</TableHead>
                  <TableHead>Date</TableHead>
                  <TableHead className="text-right">Amount</TableHead>
                  <TableHead>Status</TableHead>
                </TableRow>
              </TableHeader>
              <TableBody>
                <TableRow>
                  <TableCell>
                    <Checkbox aria-label="Select 000101" />
                  </TableCell>
                  <TableCell>000101</TableCell>
                  <TableCell>Acme Trading LLC</TableCell>
                  <TableCell>16/12/2026</TableCell>
                  <TableCell className="text-right">12,500.00</TableCell>
                  <TableCell>
                    <Badge variant="secondary">Issued</Badge>
                  </TableCell>
                </TableRow>
                <TableRow data-state="selected">
                  <TableCell>
                    <Checkbox aria-label="Select 000102" defaultChecked />
                  </TableCell>
                  <TableCell>000102</TableCell>
                  <TableCell>Blue Harbour Properties</TableCell>
                  <TableCell>17/12/2026</TableCell>
                  <TableCell className="text-right">3,000.00</TableCell>
                  <TableCell>
                    <Badge>Honored</Badge>
                  </TableCell>
                </TableRow>
                <TableRow className="shadow-surface-inset-row">
                  <TableCell>
                    <Checkbox aria-label="Select 000103" />
                  </TableCell>
                  <TableCell>000103</TableCell>
                  <TableCell>Cedar Maintenance</TableCell>
                  <TableCell>18/12/2026</TableCell>
                  <TableCell className="text-right">480.50</TableCell>
                  <TableCell>
                    <Badge variant="destructive">Dishonored</Badge>
                  </TableCell>
                </TableRow>
              </TableBody>
              <TableFooter>
                <TableRow>
                  <TableCell colSpan={4}>Total</TableCell>
                  <TableCell className="text-right">15,980.50</TableCell>
                  <TableCell />
                </TableRow>
              </TableFooter>
            </Table>
          </Card>
        </Section>

        <Section title="Accent scale and surfaces">
          <div className="flex gap-1">
            {shades.map((shade) => (
              <div key={shade} className="flex flex-col items-center gap-1">
                <div className={`size-12 rounded-md ${shadeFill[shade]}`} />
                <span className="text-xs text-muted-foreground">{shade}</span>
              </div>
            ))}
          </div>
          <div className="grid grid-cols-4 gap-3">
            {surfaces.map((surface) => (
              <div
                key={surface}
                className={`flex h-16 items-center justify-center rounded-2xl text-xs ${surface} ${surface === 'theme-sticky-accent' ? 'text-primary-foreground' : ''}`}
              >
                {surface}
              </div>
            ))}
          </div>
          <div className="grid grid-cols-6 gap-3">
            {['xs', 'sm', 'md', 'lg', 'xl', '2xl'].map((size) => (
              <div
                key={size}
                className={`flex h-16 items-center justify-center rounded-xl bg-card text-xs shadow-surface-${size}`}
              >
                surface-{size}
              </div>
            ))}
          </div>
        </Section>
      </div>

      <div className="flex flex-col gap-6">
        <Section title="Card with calendar">
          <Card>
            <CardHeader className="border-b">
              <CardTitle>Cheque date</CardTitle>
              <CardDescription>Pick the date printed on the cheque.</CardDescription>
            </CardHeader>
            <CardContent>
              <Calendar
                mode="range"
                defaultMonth={new Date(2026, 11, 1)}
                selected={{ from: new Date(2026, 11, 8), to: new Date(2026, 11, 12) }}
              />
            </CardContent>
          </Card>
        </Section>
        <Section title="Calendar, single, drop-down caption">
          <Calendar
            mode="single"
            captionLayout="dropdown"
            startMonth={new Date(2020, 0, 1)}
            endMonth={new Date(2030, 11, 1)}
            defaultMonth={new Date(2026, 11, 1)}
            selected={new Date(2026, 11, 16)}
            className="rounded-2xl border"
          />
        </Section>
        <Section title="Small card and popover">
          <Card size="sm">
            <CardHeader>
              <CardTitle>Private host</CardTitle>
              <CardDescription>Running on 127.0.0.1:3584</CardDescription>
            </CardHeader>
            <CardContent className="flex gap-2">
              <Popover>
                <PopoverTrigger asChild>
                  <Button variant="outline">Details</Button>
                </PopoverTrigger>
                <PopoverContent align="start">
                  <p className="font-medium">LAN address</p>
                  <p className="text-muted-foreground">http://192.0.2.10:3584</p>
                </PopoverContent>
              </Popover>
            </CardContent>
          </Card>
        </Section>
      </div>
    </div>
  );
}

import './theme.css';

import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';

import {
  AlertDialog,
  AlertDialogAction,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
  AlertDialogTrigger,
  Badge,
  Button,
  Calendar,
  Card,
  CardContent,
  CardDescription,
  CardHeader,
  CardTitle,
  Checkbox,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Input,
  Label,
  Popover,
  PopoverContent,
  PopoverTrigger,
  Select,
  SelectContent,
  SelectGroup,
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
} from './index';

afterEach(cleanup);

function Everything() {
  return (
    <div>
      <Button variant="secondary" size="lg">
        Button
      </Button>
      <Input aria-label="Input" />
      <Badge variant="outline">Badge</Badge>
      <Card size="sm">
        <CardHeader>
          <CardTitle>Title</CardTitle>
          <CardDescription>Description</CardDescription>
        </CardHeader>
        <CardContent>Content</CardContent>
      </Card>
      <Label htmlFor="c">Label</Label>
      <Checkbox id="c" defaultChecked />
      <Switch aria-label="Switch" />
      <ToggleGroup type="single" variant="outline" size="sm" defaultValue="a">
        <ToggleGroupItem value="a">A</ToggleGroupItem>
      </ToggleGroup>
      <Table>
        <TableHeader>
          <TableRow>
            <TableHead>Head</TableHead>
          </TableRow>
        </TableHeader>
        <TableBody>
          <TableRow>
            <TableCell>Cell</TableCell>
          </TableRow>
        </TableBody>
        <TableFooter>
          <TableRow>
            <TableCell>Foot</TableCell>
          </TableRow>
        </TableFooter>
      </Table>
      <Calendar mode="single" defaultMonth={new Date(2026, 0, 1)} />
      <Select open value="one">
        <SelectTrigger aria-label="Select">
          <SelectValue />
        </SelectTrigger>
        <SelectContent>
          <SelectGroup>
            <SelectItem value="one">One</SelectItem>
          </SelectGroup>
        </SelectContent>
      </Select>
      <Popover open>
        <PopoverTrigger>Popover</PopoverTrigger>
        <PopoverContent>Popover content</PopoverContent>
      </Popover>
    </div>
  );
}

const slot = (name: string) => document.querySelector(`[data-slot="${name}"]`);

describe('data-slot markers', () => {
  it('marks every part of the plain and primitive-backed components', () => {
    render(<Everything />);
    const parts = [
      'button',
      'input',
      'badge',
      'card',
      'card-header',
      'card-title',
      'card-description',
      'card-content',
      'label',
      'checkbox',
      'checkbox-indicator',
      'switch',
      'switch-thumb',
      'toggle-group',
      'toggle-group-item',
      'table-container',
      'table',
      'table-header',
      'table-body',
      'table-footer',
      'table-row',
      'table-head',
      'table-cell',
      'calendar',
      'select-trigger',
      'select-value',
      'select-content',
      'select-group',
      'select-item',
      'popover-trigger',
      'popover-content',
    ];
    const missing = parts.filter((name) => slot(name) === null);
    expect(missing).toEqual([]);
    expect(slot('table-container')?.firstElementChild).toBe(slot('table'));
    expect(slot('table')?.tagName).toBe('TABLE');
    expect(slot('table-head')?.tagName).toBe('TH');
  });

  it('carries the variant and size in force', () => {
    render(<Everything />);
    const marks = (name: string) => [
      slot(name)?.getAttribute('data-variant') ?? null,
      slot(name)?.getAttribute('data-size') ?? null,
    ];
    expect(marks('button')).toEqual(['secondary', 'lg']);
    expect(marks('badge')).toEqual(['outline', null]);
    expect(marks('card')).toEqual([null, 'sm']);
    expect(marks('toggle-group')).toEqual(['outline', 'sm']);
    expect(marks('toggle-group-item')).toEqual(['outline', 'sm']);
    render(<Button>Plain</Button>);
    const plain = document.querySelectorAll('[data-slot="button"]');
    const last = plain[plain.length - 1]!;
    expect([last.getAttribute('data-variant'), last.getAttribute('data-size')]).toEqual(['default', 'default']);
  });

  it('marks the parts of an open dialog', () => {
    render(
      <Dialog open>
        <DialogContent>
          <DialogHeader>
            <DialogTitle>Dialog</DialogTitle>
            <DialogDescription>About</DialogDescription>
          </DialogHeader>
          <DialogFooter>Footer</DialogFooter>
        </DialogContent>
      </Dialog>,
    );
    for (const name of [
      'dialog-overlay',
      'dialog-content',
      'dialog-header',
      'dialog-footer',
      'dialog-title',
      'dialog-description',
    ]) {
      expect(slot(name), name).not.toBeNull();
    }
  });

  it('marks the parts of an open alert dialog and draws action and cancel as buttons', () => {
    render(
      <AlertDialog open>
        <AlertDialogTrigger>Open</AlertDialogTrigger>
        <AlertDialogContent>
          <AlertDialogHeader>
            <AlertDialogTitle>Delete?</AlertDialogTitle>
            <AlertDialogDescription>It goes.</AlertDialogDescription>
          </AlertDialogHeader>
          <AlertDialogFooter>
            <AlertDialogCancel>Keep</AlertDialogCancel>
            <AlertDialogAction variant="destructive">Delete</AlertDialogAction>
          </AlertDialogFooter>
        </AlertDialogContent>
      </AlertDialog>,
    );
    for (const name of [
      'alert-dialog-trigger',
      'alert-dialog-overlay',
      'alert-dialog-content',
      'alert-dialog-header',
      'alert-dialog-footer',
      'alert-dialog-title',
      'alert-dialog-description',
      'alert-dialog-action',
      'alert-dialog-cancel',
    ]) {
      expect(slot(name), name).not.toBeNull();
    }
    expect(slot('alert-dialog-action')?.getAttribute('data-variant')).toBe('destructive');
    expect(slot('alert-dialog-cancel')?.getAttribute('data-variant')).toBe('outline');
    expect(slot('alert-dialog-action')?.tagName).toBe('BUTTON');
    expect(slot('alert-dialog-content')?.querySelector('[aria-label="Close"], .sr-only')).toBeNull();
  });
});

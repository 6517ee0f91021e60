import { describe, expect, it } from 'vitest';
import { quadAtBounds, type CornerQuad, type Point } from './cornerQuad';
import { affineFromTriangles, warpTriangles, widenTriangle, type AffineMatrix, type Triangle } from './warpTriangles';

const apply = ([a, b, c, d, e, f]: AffineMatrix, p: Point): Point => ({ x: a * p.x + c * p.y + e, y: b * p.x + d * p.y + f });
const area = ([p0, p1, p2]: Triangle) => Math.abs((p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y)) / 2;

// A cheque photographed at an angle: no two edges parallel.
const tilted: CornerQuad = {
  tl: { x: 310, y: 420 },
  tr: { x: 3620, y: 610 },
  br: { x: 3480, y: 2390 },
  bl: { x: 450, y: 2210 },
};

describe('the warp’s triangle set', () => {
  const triangles = warpTriangles(tilted, 560, 280);

  it('is 18 × 12 cells of two triangles each, row by row', () => {
    expect(triangles).toHaveLength(432);
    // The first cell's pair shares its diagonal, top-left to bottom-right.
    const [upper, lower] = triangles;
    expect(upper.destination).toEqual([{ x: 0, y: 0 }, { x: 560 / 18, y: 0 }, { x: 560 / 18, y: 280 / 12 }]);
    expect(lower.destination).toEqual([{ x: 0, y: 0 }, { x: 560 / 18, y: 280 / 12 }, { x: 0, y: 280 / 12 }]);
    // The second cell follows in the same row.
    expect(triangles[2].destination[0]).toEqual({ x: 560 / 18, y: 0 });
    expect(triangles[36].destination[0]).toEqual({ x: 0, y: 280 / 12 });
  });

  it('tiles the whole output, its grid reaching the four corners', () => {
    const outputArea = triangles.reduce((sum, t) => sum + area(t.destination), 0);
    expect(outputArea).toBeCloseTo(560 * 280, 6);
    // The grid's outer points are the quad's corners.
    expect(triangles[0].source[0]).toEqual(tilted.tl);
    expect(triangles[34].source[1]).toEqual(tilted.tr);
    expect(triangles[431].source[1]).toEqual(tilted.br);
    expect(triangles[397].source[2]).toEqual(tilted.bl);
  });

  it('every triangle’s map carries its source corners onto its destination corners', () => {
    for (const { source, destination } of triangles) {
      const map = affineFromTriangles(source, destination)!;
      source.forEach((p, i) => {
        const q = apply(map, p);
        expect(q.x).toBeCloseTo(destination[i].x, 6);
        expect(q.y).toBeCloseTo(destination[i].y, 6);
      });
    }
  });

  it('with the corners at the image bounds every triangle is the same plain scaling', () => {
    const straight = warpTriangles(quadAtBounds({ x: 0, y: 0, width: 4000, height: 3000 }), 560, 420);
    for (const { source, destination } of straight) {
      const [a, b, c, d, e, f] = affineFromTriangles(source, destination)!;
      expect([a, b, c, d, e, f].map((v) => Number(v.toFixed(9)) + 0)).toEqual([0.14, 0, 0, 0.14, 0, 0]);
    }
  });

  it.each([
    ['all three on one line', [{ x: 0, y: 0 }, { x: 10, y: 10 }, { x: 20, y: 20 }]],
    ['two on one spot', [{ x: 5, y: 5 }, { x: 5, y: 5 }, { x: 40, y: 9 }]],
    ['not a number', [{ x: Number.NaN, y: 0 }, { x: 10, y: 0 }, { x: 0, y: 10 }]],
  ] as const)('a source triangle with %s is skipped', (_name, source) => {
    expect(affineFromTriangles(source, [{ x: 0, y: 0 }, { x: 1, y: 0 }, { x: 0, y: 1 }])).toBeNull();
  });

  it('each clip is widened by one pixel about its centroid', () => {
    const triangle: Triangle = [{ x: 0, y: 0 }, { x: 30, y: 0 }, { x: 0, y: 30 }];
    const wide = widenTriangle(triangle);
    const centroid = { x: 10, y: 10 };
    wide.forEach((p, i) => {
      const before = Math.hypot(triangle[i].x - centroid.x, triangle[i].y - centroid.y);
      expect(Math.hypot(p.x - centroid.x, p.y - centroid.y)).toBeCloseTo(before + 1, 9);
    });
    // Every widened edge lies outside the original one, so neighbours overlap.
    expect(wide[0].x).toBeLessThan(0);
    expect(wide[0].y).toBeLessThan(0);
    expect(area(wide)).toBeGreaterThan(area(triangle));
  });
});

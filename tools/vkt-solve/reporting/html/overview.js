'use strict';

// How deep in the tree the overview draws activities: the plan's shape
// without the cost of every row of a large plan.
const overviewDepth = 1;

// The overview strip above the chart: the whole plan's span, each activity
// down to `overviewDepth` as a thin line at the height of its row, and the
// window the chart shows as a box that a drag moves.
class OverviewStrip {
  constructor(element, view) {
    this.element = element;
    this.canvas = element.querySelector('canvas');
    this.box = element.querySelector('.overview-window');
    this.view = view;
    this.drawnKey = '';
    this.listen();
  }

  // The span the strip shows: the plan's, with the margin of a fit.
  span() {
    const extent = this.view.schedule.frame(this.view.type);
    if (extent === null) return null;
    const length = extent.last - extent.first > 0 ? extent.last - extent.first : Math.max(1, Math.abs(extent.first));
    const margin = length * 0.03;
    return { first: extent.first - margin, length: length + 2 * margin };
  }

  // Draws the plan when the type or the width changed, and the window box.
  draw() {
    const view = this.view;
    const width = view.scale.width;
    this.element.style.marginLeft = `${view.nameWidth}px`;
    this.element.style.width = `${width}px`;
    const span = this.span();
    if (span === null) return;
    const key = `${view.type} ${width}`;
    if (key !== this.drawnKey) {
      this.drawnKey = key;
      this.drawPlan(span, width);
    }
    const left = (view.scale.time(0) - span.first) / span.length * width;
    const right = (view.scale.time(width) - span.first) / span.length * width;
    const shownLeft = Math.max(0, Math.min(width, left));
    const shownRight = Math.max(0, Math.min(width, right));
    this.box.style.left = `${shownLeft.toFixed(1)}px`;
    this.box.style.width = `${Math.max(4, shownRight - shownLeft).toFixed(1)}px`;
  }

  drawPlan(span, width) {
    const schedule = this.view.schedule;
    const height = this.element.clientHeight;
    this.canvas.width = Math.round(width);
    this.canvas.height = height;
    const context = this.canvas.getContext('2d');
    context.clearRect(0, 0, width, height);
    context.fillStyle = '#7d93aa';
    const scale = width / span.length;
    for (let row = 0; row < schedule.count; row++) {
      // past the rest of the parent's subtree, all of it too deep
      while (row < schedule.count && schedule.depth[row] > overviewDepth) row = schedule.subtreeEnd[schedule.parent[row]];
      if (row >= schedule.count) break;
      const times = schedule.span(this.view.type, row);
      if (times === null) continue;
      const y = Math.floor(row / schedule.count * (height - 2));
      context.fillRect((times.start - span.first) * scale, y, Math.max(1, (times.end - times.start) * scale), 2);
    }
  }

  // A drag anywhere in the strip moves the window with the pointer; a press
  // outside the box first centres the window there.
  listen() {
    let drag = null;
    this.element.addEventListener('pointerdown', (event) => {
      if (event.button !== 0) return;
      const span = this.span();
      if (span === null) return;
      const view = this.view;
      const unitsPerPixel = span.length / view.scale.width;
      if (event.target !== this.box) {
        const x = event.clientX - this.element.getBoundingClientRect().left;
        const shownLength = view.scale.width / view.scale.pixelsPerUnit;
        view.scale.left = span.first + x * unitsPerPixel - shownLength / 2;
        view.invalidate();
      }
      drag = { x: event.clientX, id: event.pointerId, unitsPerPixel };
      this.element.setPointerCapture(event.pointerId);
      event.preventDefault();
    });
    this.element.addEventListener('pointermove', (event) => {
      if (drag === null || event.pointerId !== drag.id) return;
      const delta = event.clientX - drag.x;
      drag.x = event.clientX;
      this.view.scale.left += delta * drag.unitsPerPixel;
      this.view.invalidate();
    });
    const end = (event) => {
      if (drag === null || event.pointerId !== drag.id) return;
      this.element.releasePointerCapture(event.pointerId);
      drag = null;
    };
    this.element.addEventListener('pointerup', end);
    this.element.addEventListener('pointercancel', end);
  }
}

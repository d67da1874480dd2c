// The page's own script: draws the stack's points (the JSON in #points) with plotly.js.
// The 3-D view shows every record with F above 0, one trace per sample; a stack too large to
// turn smoothly is thinned to every k-th sample, and the note above the view says so. The grid
// view shows one sample's whole grid as a heat map, chosen with a slider. When both are drawn,
// #drawn lists every trace of the 3-D view, by its sample's name and age, with the number of
// points that the scene holds for it, and the number of samples the grid view offers;
// #drawn-ridges the number of ridges drawn. The ridges show each sample's counts on X alone
// and on Y alone.
//
// The data hold each grid's X and Y once and of each sample the records with F other than 0
// (page_data.h): the script makes each sample's cells from them when it draws the sample, and
// plotly makes a hover label from the values when it shows one.
(function () {
  'use strict';
  var data = JSON.parse(document.getElementById('points').textContent);
  var errors = document.getElementById('errors');
  (window.earlyErrors || []).forEach(function (text) { errors.textContent += text + '\n'; });
  // The 3-D view draws at the screen's own resolution: plotly would draw at twice it, four times
  // the pixels, which a software renderer fills at a quarter of the speed.
  var config = {displaylogo: false, responsive: true, plotGlPixelRatio: Math.min(2, Math.max(1, window.devicePixelRatio || 1))};

  // Beyond these the 3-D view of a browser without a graphics card (a software renderer) takes
  // longer than some 0.3 s to turn (75,600 diamonds: 0.26 s on a busy machine): it shows every
  // k-th sample instead.
  var MOST_SAMPLES_TURNED = 200;
  var MOST_POINTS_TURNED = 80000;

  // plotly reads the texts it draws as its own markup (<b>, <br>, <a href=...>, entities): each
  // of the page's texts goes in with &, < and > as entities, which plotly shows as they are.
  function asText(text) {
    return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
  }
  // Numbers in hover labels with every digit that a point file holds (up to 15 significant
  // ones), and no trailing zeros: 0.5, 1, -2.5.
  var exactNumber = '.15~g';

  // ---- The samples' records, as the files hold them ----

  // Every record of a sample, F = 0 ones too: calls visit(place, x, y, f) in the file's order.
  function eachRecord(s, visit) {
    var grid = data.grids[s.grid], gap = 0, counted = 0;
    for (var p = 0; p < s.n; p++) {
      if (gap < s.gaps.length && s.gaps[gap] === p) { gap++; continue; }
      var f = 0;
      if (counted < s.at.length && s.at[counted] === p) f = s.f[counted++];
      visit(p, grid.x[p], grid.y[p], f);
    }
  }

  var fmax = 0;
  data.samples.forEach(function (s) { s.f.forEach(function (f) { if (f > fmax) fmax = f; }); });
  if (!(fmax > 0)) fmax = 1;

  // The hover label's lines around the point's own values: name and age, the values, the file
  // and line. The texts come from the trace's meta, so that no name is read as a template.
  function hoverTemplate(xyz, f) {
    return '<b>%{meta[0]}</b> (%{meta[1]})<br>' + xyz + '<br>F ' + f + '<br>%{meta[2]} line %{customdata}<extra></extra>';
  }
  function hoverMeta(s) { return [asText(s.name), asText(s.age), asText(s.file)]; }

  // ---- The 3-D view ----

  function shownStep() {
    var points = 0;
    data.samples.forEach(function (s) { s.f.forEach(function (f) { if (f > 0) points++; }); });
    return Math.max(1, Math.ceil(data.samples.length / MOST_SAMPLES_TURNED), Math.ceil(points / MOST_POINTS_TURNED));
  }
  var step = shownStep();
  var shown = data.samples.filter(function (_, k) { return k % step === 0; });

  // Samples of one age lie in one layer: each after the first gets a marker of its own shape.
  // plotly draws a 3-D marker as its symbol's glyph cut into triangles, and a frame that turns
  // the stack draws every triangle twice (the view, and the buffer that finds the point under
  // the mouse): a software renderer's turn grows with them. In Debian's Chromium a diamond is 5
  // triangles, a square 6, a circle 23, an open circle 51. The first marker of every layer, the
  // one almost every sample gets, is the diamond; the second the circle, the shape most unlike
  // it.
  var symbols = ['diamond', 'circle', 'square', 'cross', 'x', 'diamond-open', 'circle-open', 'square-open'];
  var atZ = {};
  function stackTrace(s) {
    var symbol = symbols[(atZ[s.z] = (atZ[s.z] === undefined ? 0 : atZ[s.z] + 1)) % symbols.length];
    var grid = data.grids[s.grid];
    var x = [], y = [], z = [], f = [], size = [], line = [];
    for (var i = 0; i < s.at.length; i++) {
      if (!(s.f[i] > 0)) continue;   // an empty cell is not a point
      var p = s.at[i];
      x.push(grid.x[p]); y.push(grid.y[p]); z.push(s.z); f.push(s.f[i]);
      size.push(3 + 12 * s.f[i] / fmax);
      line.push(s.line + p);
    }
    return {
      type: 'scatter3d', mode: 'markers', name: asText(s.name + ', ' + s.age), x: x, y: y, z: z,
      text: f, customdata: line, meta: hoverMeta(s), hovertemplate: hoverTemplate('X %{x}, Y %{y}, Z %{z}', '%{text}'),
      marker: {size: size, color: f, coloraxis: 'coloraxis', symbol: symbol, line: {width: 0}, opacity: 0.9}
    };
  }
  var stackTraces = shown.map(stackTrace);
  var points = stackTraces.reduce(function (n, t) { return n + t.x.length; }, 0);
  function ordinal(n) {
    var tens = n % 100, ones = n % 10;
    return n + (tens >= 11 && tens <= 13 ? 'th' : ones === 1 ? 'st' : ones === 2 ? 'nd' : ones === 3 ? 'rd' : 'th');
  }
  document.getElementById('status').textContent =
    (step === 1 ? data.samples.length + ' samples, ' + points + ' points: every record with F above 0'
                : 'The 3-D view shows ' + shown.length + ' of ' + data.samples.length + ' samples, every ' +
                  ordinal(step) + ' sample from the first, so that it turns smoothly: ' + points +
                  ' points, every record of those samples with F above 0; the grid view below shows every sample') +
    ' (cells with F = 0 are not drawn)' +
    (data.skipped ? '; ' + data.skipped + ' records with asterisk fields left out' : '') +
    '. Click a sample in the legend to hide it; drag to turn the stack.';

  var axis = function (title) { return {title: {text: asText(title)}, hoverformat: exactNumber}; };
  var stackLayout = {
    title: {text: asText(data.title), font: {size: 14}},
    margin: {l: 0, r: 0, t: 40, b: 0},
    scene: {domain: {x: [0, 0.78]}, xaxis: axis(data.axes.x), yaxis: axis(data.axes.y), zaxis: axis(data.axes.z),
            aspectmode: 'manual', aspectratio: {x: 1, y: 1, z: 1.3},
            camera: {eye: {x: 1.5, y: -1.9, z: 0.9}}},
    coloraxis: {colorscale: 'Viridis', cmin: 0, cmax: fmax,
                colorbar: {title: {text: asText(data.axes.f), side: 'right'}, x: 0.8, len: 0.6}},
    legend: {title: {text: 'Samples'}, itemsizing: 'constant', x: 0.92}
  };

  // ---- The grid view: one heat map, of the sample the slider names ----

  // The class bounds around sorted centres of classes of one width: halfway between
  // neighbours, and half a class beyond the first and the last centre. The width is taken over
  // all the centres, as the files round them to a few decimals.
  function bounds(centres) {
    var n = centres.length;
    var width = n > 1 ? (centres[n - 1] - centres[0]) / (n - 1) : 1;
    var b = [];
    for (var k = 0; k <= n; k++) b.push(Math.round((centres[0] + (k - 0.5) * width) * 1e4) / 1e4 + 0);
    return b;
  }
  function sortedValues(values) {
    return Array.from(new Set(values)).sort(function (a, b) { return a - b; });
  }

  // The sample's cells as rows of Y and columns of X; a cell without a record stays empty.
  function gridOf(s) {
    var xs = [], ys = [];
    eachRecord(s, function (p, x, y) { xs.push(x); ys.push(y); });
    xs = sortedValues(xs); ys = sortedValues(ys);
    var column = new Map(xs.map(function (x, i) { return [x, i]; }));
    var row = new Map(ys.map(function (y, i) { return [y, i]; }));
    var z = ys.map(function () { return xs.map(function () { return null; }); });
    var line = ys.map(function () { return xs.map(function () { return null; }); });
    eachRecord(s, function (p, x, y, f) {
      z[row.get(y)][column.get(x)] = f;
      line[row.get(y)][column.get(x)] = s.line + p;
    });
    return {x: xs, y: ys, z: z, line: line, xBounds: bounds(xs), yBounds: bounds(ys)};
  }
  function gridTitle(s) { return {text: asText(s.name + ', ' + s.age + ' (' + s.file + ')'), font: {size: 14}}; }
  function gridTrace(s, cells) {
    return {type: 'heatmap', name: asText(s.name), x: cells.x, y: cells.y, z: cells.z, customdata: cells.line,
            meta: hoverMeta(s), hovertemplate: hoverTemplate('X %{x}, Y %{y}, Z ' + s.z, '%{z}'),
            zhoverformat: exactNumber, hoverongaps: false,
            colorscale: 'Viridis', zmin: 0, zmax: fmax, colorbar: {title: {text: asText(data.axes.f), side: 'right'}}};
  }
  function gridAxes(cells) {
    return {'xaxis.tickvals': cells.xBounds, 'xaxis.ticktext': cells.xBounds.map(String),
            'yaxis.tickvals': cells.yBounds, 'yaxis.ticktext': cells.yBounds.map(String)};
  }
  function showGrid(k) {
    var s = data.samples[k], cells = gridOf(s), trace = gridTrace(s, cells), update = {};
    ['name', 'x', 'y', 'z', 'customdata', 'meta', 'hovertemplate'].forEach(function (key) { update[key] = [trace[key]]; });
    var layout = gridAxes(cells);
    layout.title = gridTitle(s);
    return Plotly.update('grid', update, layout);
  }

  var firstCells = data.samples.length ? gridOf(data.samples[0]) : {x: [], y: [], z: [], line: [], xBounds: [], yBounds: []};
  var firstAxes = gridAxes(firstCells);
  var gridLayout = {
    title: data.samples.length ? gridTitle(data.samples[0]) : {text: ''},
    xaxis: {title: {text: asText(data.axes.x + '; ticks at the class bounds')}, tickvals: firstAxes['xaxis.tickvals'],
            ticktext: firstAxes['xaxis.ticktext'], tickangle: -45, hoverformat: exactNumber},
    yaxis: {title: {text: asText(data.axes.y + '; ticks at the class bounds')}, tickvals: firstAxes['yaxis.tickvals'],
            ticktext: firstAxes['yaxis.ticktext'], hoverformat: exactNumber},
    sliders: [{
      active: 0, currentvalue: {prefix: 'Sample: '}, pad: {t: 70},
      // The slider only chooses: showGrid draws the chosen sample's map.
      steps: data.samples.map(function (s) { return {label: asText(s.name), method: 'skip'}; })
    }]
  };
  var gridTraces = data.samples.length ? [gridTrace(data.samples[0], firstCells)] : [];


  // ---- The ridges: each sample's counts on X alone and on Y alone, stacked by age ----

  // Each ridge is hard-binned: flat over each class, from bound to bound. The youngest sample
  // lies on top, as in the stack; a ridge may rise over the ones above it, and is drawn after
  // them so that it hides what lies behind. The height scale is one for all samples (the
  // heights compare across samples) or one per sample (the shapes compare).
  var RIDGE_RISE = 1.6;   // the tallest ridge in units of the distance between two samples
  // A stack too large to draw at once shows every k-th sample by age, as the 3-D view does.
  var byAge = data.samples.map(function (s, k) { return k; }).sort(function (a, b) {
    return data.samples[b].z - data.samples[a].z || a - b;   // Z is minus the age: youngest first
  }).filter(function (_, rank) { return rank % step === 0; });
  function ridgeTraces(axis, shared, xaxis, yaxis) {
    var edges = bounds(data.classes[axis]);
    var most = 0;
    data.samples.forEach(function (s) { s.ridges[axis].forEach(function (v) { if (v > most) most = v; }); });
    // One trace of the values at the class centres for the hover labels of every ridge.
    var hover = {type: 'scatter', mode: 'markers', x: [], y: [], customdata: [], marker: {size: 4, opacity: 0},
                 showlegend: false, xaxis: xaxis, yaxis: yaxis,
                 hovertemplate: '<b>%{customdata[1]}</b> (%{customdata[2]})<br>' + asText(axis.toUpperCase()) +
                                ' class centre %{x}<br>' + asText(data.axes.f) + ' %{customdata[0]}<extra></extra>'};
    var fills = byAge.map(function (k, rank) {
      var s = data.samples[k], values = s.ridges[axis];
      var top = shared ? most : Math.max.apply(null, values);
      var scale = top > 0 ? RIDGE_RISE / top : 0, base = byAge.length - 1 - rank;
      var x = [edges[0]], y = [base];
      values.forEach(function (v, c) {
        x.push(edges[c], edges[c + 1]); y.push(base + v * scale, base + v * scale);
        hover.x.push(data.classes[axis][c]); hover.y.push(base + v * scale);
        hover.customdata.push([v, asText(s.name), asText(s.age)]);
      });
      x.push(edges[edges.length - 1]); y.push(base);
      return {type: 'scatter', mode: 'lines', x: x, y: y, fill: 'toself', fillcolor: '#b9d3e8',
              line: {color: '#222', width: 0.8}, hoverinfo: 'skip', showlegend: false, xaxis: xaxis, yaxis: yaxis};
    });
    return fills.concat([hover]);
  }
  function ridgeData(shared) { return ridgeTraces('x', shared, 'x', 'y').concat(ridgeTraces('y', shared, 'x2', 'y2')); }
  var ridgeTicks = {
    tickvals: byAge.map(function (k, rank) { return byAge.length - 1 - rank; }),
    ticktext: byAge.map(function (k) { return asText(data.samples[k].name + ', ' + data.samples[k].age); })
  };
  function ridgeAxis(title, bounds) {
    return {title: {text: asText(title)}, tickvals: bounds, ticktext: bounds.map(String), tickangle: -45,
            hoverformat: exactNumber, showgrid: false};
  }
  var ridgeLayout = {
    grid: {rows: 1, columns: 2, pattern: 'independent'}, hovermode: 'closest',
    margin: {l: 220, r: 20, t: 20, b: 90},
    xaxis: ridgeAxis(data.axes.x, bounds(data.classes.x)), xaxis2: ridgeAxis(data.axes.y, bounds(data.classes.y)),
    yaxis: {tickvals: ridgeTicks.tickvals, ticktext: ridgeTicks.ticktext, range: [-0.3, byAge.length + RIDGE_RISE - 0.7],
            zeroline: false, gridcolor: '#eee'},
    yaxis2: {tickvals: ridgeTicks.tickvals, ticktext: ridgeTicks.tickvals.map(function () { return ''; }),
             range: [-0.3, byAge.length + RIDGE_RISE - 0.7], zeroline: false, gridcolor: '#eee'}
  };
  document.getElementById('ridges').style.height = Math.max(420, Math.min(24, 8 + 800 / byAge.length) * byAge.length + 160) + 'px';
  var scaleChoice = document.getElementById('ridge-scale');
  function drawRidges() {
    return Plotly.react('ridges', ridgeData(scaleChoice.value === 'shared'), ridgeLayout, config);
  }
  scaleChoice.addEventListener('change', drawRidges);
  ['svg', 'png'].forEach(function (format) {
    document.getElementById('ridges-' + format).addEventListener('click', function () {
      Plotly.downloadImage('ridges', {format: format, filename: 'ridges', scale: format === 'png' ? 2 : 1});
    });
  });

  // ---- The statistics: mean and median of X and of Y against age, and the table of values ----

  // Each value as the file holds it, in full in the page's data; shown with 4 significant
  // digits, and a cell without a value (a statistic that needs more pairs) left empty.
  function shortNumber(v) {
    if (v === null || v === undefined) return '';
    var text = Number(v.toPrecision(4));
    return Math.abs(text) >= 1e6 || (text !== 0 && Math.abs(text) < 1e-4) ? v.toPrecision(4) : String(text);
  }
  function statsPanel() {
    var stats = data.stats, column = {};
    stats.columns.forEach(function (name, c) { column[name] = c; });
    function value(row, name) { return row.values[column[name]]; }
    // The rows by age, so that the lines join neighbouring ages; the oldest last.
    var rows = stats.rows.map(function (row, k) { return {row: row, sample: data.samples[k]}; })
      .sort(function (a, b) {
        var p = value(a.row, 'age'), q = value(b.row, 'age');
        if (p === null || q === null) return (p === null) - (q === null);
        return p - q;
      });
    function traces(axis, xaxis, yaxis, colour) {
      var ages = rows.map(function (r) { return value(r.row, 'age'); });
      var labels = rows.map(function (r) { return asText(r.sample.name); });
      function of(name) { return rows.map(function (r) { return value(r.row, axis + '_' + name); }); }
      var mean = of('mean'), sd = of('sd'), median = of('median'), q1 = of('q1'), q3 = of('q3');
      var title = asText(axis.toUpperCase());
      var band = {'#1f77b4': 'rgba(31,119,180,0.18)', '#d62728': 'rgba(214,39,40,0.18)'}[colour];
      // The quartiles as a band, so that a median close to the mean stays in sight.
      return [
        {type: 'scatter', mode: 'lines', x: ages, y: q1, line: {width: 0}, showlegend: false, hoverinfo: 'skip',
         xaxis: xaxis, yaxis: yaxis},
        {type: 'scatter', mode: 'lines', name: title + ' quartiles', x: ages, y: q3, fill: 'tonexty', fillcolor: band,
         line: {width: 0}, hoverinfo: 'skip', xaxis: xaxis, yaxis: yaxis},
        {type: 'scatter', mode: 'lines+markers', name: title + ' median', x: ages, y: median, text: labels,
         line: {color: colour, dash: 'dot'}, marker: {symbol: 'diamond', size: 8}, xaxis: xaxis, yaxis: yaxis,
         hovertemplate: '<b>%{text}</b><br>age %{x}<br>' + title + ' median %{y}<extra></extra>'},
        {type: 'scatter', mode: 'lines+markers', name: title + ' mean \u00b1 sd', x: ages, y: mean, text: labels,
         error_y: {type: 'data', array: sd, visible: true, color: colour, thickness: 1.2, width: 5},
         line: {color: colour}, xaxis: xaxis, yaxis: yaxis,
         hovertemplate: '<b>%{text}</b><br>age %{x}<br>' + title + ' mean %{y}<extra></extra>'}
      ];
    }
    var ageTitle = {text: 'Age (Ma), from the statistics file'};
    var layout = {
      grid: {rows: 1, columns: 2, pattern: 'independent'}, margin: {l: 70, r: 20, t: 30, b: 60},
      legend: {orientation: 'h', y: 1.12, traceorder: 'normal'},
      xaxis: {title: ageTitle, hoverformat: exactNumber}, xaxis2: {title: ageTitle, hoverformat: exactNumber},
      yaxis: {title: {text: asText(data.axes.x)}, hoverformat: exactNumber},
      yaxis2: {title: {text: asText(data.axes.y)}, hoverformat: exactNumber}
    };
    var plotted = traces('x', 'x', 'y', '#1f77b4').concat(traces('y', 'x2', 'y2', '#d62728'));

    // The table, every text set as text: a name may hold < & ".
    var shownColumns = ['age', 'n', 'x_mean', 'x_sd', 'x_q1', 'x_median', 'x_q3',
                        'y_mean', 'y_sd', 'y_q1', 'y_median', 'y_q3'];
    var table = document.getElementById('stats-table');
    var head = table.createTHead().insertRow();
    ['sample'].concat(shownColumns).forEach(function (name) {
      var th = document.createElement('th');
      th.textContent = name;
      head.appendChild(th);
    });
    var body = table.createTBody();
    rows.forEach(function (r) {
      var tr = body.insertRow();
      var name = tr.insertCell();
      name.className = 'text';
      name.textContent = r.row.sample || r.sample.name;
      name.title = r.row.stem;
      shownColumns.forEach(function (name) {
        var td = tr.insertCell(), v = value(r.row, name);
        td.textContent = shortNumber(v);
        if (v !== null) td.title = String(v);
      });
    });
    return Plotly.newPlot('stats-plots', plotted, layout, config);
  }

  Promise.all([
    data.stats ? statsPanel() : null,
    Plotly.newPlot('stack', stackTraces, stackLayout, config),
    Plotly.newPlot('grid', gridTraces, gridLayout, config),
    drawRidges()
  ]).then(function (all) {
    var statsPlot = all[0], plots = all.slice(1);
    if (statsPlot)
      document.getElementById('drawn-stats').textContent =
        statsPlot._fullData.map(function (t) {
          return t.name + '\t' + t.y.filter(function (v) { return v !== null; }).length;
        }).filter(function (line) { return line.indexOf('trace') !== 0; }).join('\n') + '\n' + document.querySelectorAll('#stats-table tbody tr').length + ' rows\n';
    plots[1].on('plotly_sliderchange', function (event) { showGrid(event.slider.active); });
    var stack = plots[0], scene = stack._fullLayout.scene._scene;
    var lines = stack._fullData.map(function (trace) {
      var drawn = scene && scene.traces[trace.uid] ? scene.traces[trace.uid].dataPoints.length : trace._length;
      var s = shown[trace.index];
      return s.name + ', ' + s.age + '\t' + drawn;
    });
    lines.push('grid maps\t' + plots[1]._fullLayout.sliders[0].steps.length);
    document.getElementById('drawn-ridges').textContent =
      plots[2]._fullData.filter(function (t) { return t.fill === 'toself'; }).length + ' ridges\n';
    document.getElementById('drawn').textContent = lines.join('\n') + '\n';
  });
})();

// The page's own script: draws the stack's points (the JSON in #points) with plotly.js.
// The 3-D view shows every record with F above 0, one trace per sample; the grid view shows
// one sample's whole grid as a heat map, chosen with a slider. When both are drawn, #drawn
// lists every trace, by its sample's name and age, with the number of points that the 3-D scene
// holds for it.
(function () {
  'use strict';
  var data = JSON.parse(document.getElementById('points').textContent);
  var errors = document.getElementById('errors');
  (window.earlyErrors || []).forEach(function (text) { errors.textContent += text + '\n'; });
  var config = {displaylogo: false, responsive: true};

  // plotly reads the texts it draws as its own markup (<b>, <br>, <a href=...>, entities): each
  // of the page's texts goes in with &, < and > as entities, which plotly shows as they are.
  function asText(text) {
    return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
  }

  var fmax = 0;
  data.samples.forEach(function (s) { s.f.forEach(function (f) { if (f > fmax) fmax = f; }); });
  if (!(fmax > 0)) fmax = 1;

  function hover(s, i) {
    return '<b>' + asText(s.name) + '</b> (' + asText(s.age) + ')<br>X ' + s.x[i] + ', Y ' + s.y[i] + ', Z ' + s.z +
      '<br>F ' + s.f[i] + '<br>' + asText(s.file) + ' line ' + s.line[i];
  }

  // Samples of one age lie in one layer: each after the first gets a marker of its own shape.
  var symbols = ['circle', 'diamond', 'square', 'cross', 'x', 'circle-open', 'diamond-open', 'square-open'];
  var atZ = {};
  var stackTraces = data.samples.map(function (s) {
    var symbol = symbols[(atZ[s.z] = (atZ[s.z] === undefined ? 0 : atZ[s.z] + 1)) % symbols.length];
    var x = [], y = [], z = [], f = [], size = [], text = [];
    for (var i = 0; i < s.f.length; i++) {
      if (!(s.f[i] > 0)) continue;   // an empty cell is not a point
      x.push(s.x[i]); y.push(s.y[i]); z.push(s.z); f.push(s.f[i]);
      size.push(3 + 12 * s.f[i] / fmax);
      text.push(hover(s, i));
    }
    return {
      type: 'scatter3d', mode: 'markers', name: asText(s.name + ', ' + s.age), x: x, y: y, z: z,
      text: text, hoverinfo: 'text',
      marker: {size: size, color: f, coloraxis: 'coloraxis', symbol: symbol, line: {width: 0}, opacity: 0.9}
    };
  });
  var points = stackTraces.reduce(function (n, t) { return n + t.x.length; }, 0);
  document.getElementById('status').textContent = data.samples.length + ' samples, ' + points +
    ' points: every record with F above 0 (cells with F = 0 are not drawn)' +
    (data.skipped ? '; ' + data.skipped + ' records with asterisk fields left out' : '') +
    '. Click a sample in the legend to hide it; drag to turn the stack.';

  var axis = function (title) { return {title: {text: asText(title)}}; };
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

  var gridTraces = data.samples.map(function (s, k) {
    var xs = sortedValues(s.x), ys = sortedValues(s.y);
    var z = ys.map(function () { return xs.map(function () { return null; }); });
    var text = ys.map(function () { return xs.map(function () { return ''; }); });
    for (var i = 0; i < s.f.length; i++) {
      var row = ys.indexOf(s.y[i]), col = xs.indexOf(s.x[i]);
      z[row][col] = s.f[i];
      text[row][col] = hover(s, i);
    }
    return {type: 'heatmap', name: asText(s.name), x: bounds(xs), y: bounds(ys), z: z, text: text,
            hoverinfo: 'text', colorscale: 'Viridis', zmin: 0, zmax: fmax, visible: k === 0,
            colorbar: {title: {text: asText(data.axes.f), side: 'right'}}};
  });
  function gridTitle(s) { return asText(s.name + ', ' + s.age + ' (' + s.file + ')'); }
  var first = gridTraces.length ? gridTraces[0] : {x: [], y: []};
  var gridLayout = {
    title: {text: data.samples.length ? gridTitle(data.samples[0]) : '', font: {size: 14}},
    xaxis: {title: {text: asText(data.axes.x + '; ticks at the class bounds')}, tickvals: first.x, ticktext: first.x.map(String), tickangle: -45},
    yaxis: {title: {text: asText(data.axes.y + '; ticks at the class bounds')}, tickvals: first.y, ticktext: first.y.map(String)},
    sliders: [{
      active: 0, currentvalue: {prefix: 'Sample: '}, pad: {t: 70},
      steps: data.samples.map(function (s, k) {
        return {label: asText(s.name), method: 'update',
                args: [{visible: data.samples.map(function (_, j) { return j === k; })},
                       {title: {text: gridTitle(s), font: {size: 14}},
                        'xaxis.tickvals': gridTraces[k].x, 'xaxis.ticktext': gridTraces[k].x.map(String),
                        'yaxis.tickvals': gridTraces[k].y, 'yaxis.ticktext': gridTraces[k].y.map(String)}]};
      })
    }]
  };

  Promise.all([
    Plotly.newPlot('stack', stackTraces, stackLayout, config),
    Plotly.newPlot('grid', gridTraces, gridLayout, config)
  ]).then(function (plots) {
    var stack = plots[0], scene = stack._fullLayout.scene._scene;
    var lines = stack._fullData.map(function (trace) {
      var drawn = scene && scene.traces[trace.uid] ? scene.traces[trace.uid].dataPoints.length : trace._length;
      var s = data.samples[trace.index];
      return s.name + ', ' + s.age + '\t' + drawn;
    });
    lines.push('grid maps\t' + plots[1]._fullData.length);
    document.getElementById('drawn').textContent = lines.join('\n') + '\n';
  });
})();

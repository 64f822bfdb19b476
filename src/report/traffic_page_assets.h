// The traffic page's style sheet and script, written into every page so it
// needs nothing beside it.
#pragma once

#include <string_view>

namespace qv {

// Light or dark as the reader's system prefers; one column on a phone, the
// wide tables scrolling inside their own box so the page never does, dates
// never broken at their hyphens; black on white on paper, the charts'
// colours kept. The chart's scale stands beside it, a number at each line.
inline constexpr std::string_view kTrafficPageStyle = R"CSS(
:root{color-scheme:light dark;--bg:#fff;--fg:#1b1b1b;--muted:#5a5a5a;--line:#d4d4d4;--head:#f1f3f5;
--in:#1f6fb2;--out:#c2571a}
@media (prefers-color-scheme:dark){:root{--bg:#15171c;--fg:#e8e8e8;--muted:#a4a4a4;--line:#3a3e46;--head:#22262d;
--in:#6db3f8;--out:#f59a5f}}
*{box-sizing:border-box}
html{-webkit-text-size-adjust:100%;text-size-adjust:100%}
body{margin:0 auto;max-width:64rem;padding:1rem;font:16px/1.45 system-ui,-apple-system,"Segoe UI",sans-serif;
background:var(--bg);color:var(--fg)}
h1{font-size:1.6rem;margin:0 0 .3rem;overflow-wrap:anywhere}
h2{font-size:1.2rem;margin:1.6rem 0 .5rem}
.meta{color:var(--muted);margin:0}
figure{margin:0}
.wrap{overflow-x:auto}
table{border-collapse:collapse;width:100%}
caption{text-align:left;color:var(--muted);font-size:.85rem;padding-bottom:.3rem}
th,td{padding:.3rem .5rem;border-bottom:1px solid var(--line);text-align:left;vertical-align:middle}
.num{text-align:right;font-variant-numeric:tabular-nums}
thead th{background:var(--head)}
tbody th{font-weight:normal;overflow-wrap:break-word}
th button{font:inherit;font-weight:bold;color:inherit;background:none;border:0;padding:0;margin:0;cursor:pointer;
text-align:inherit;width:100%}
th button:focus-visible{outline:2px solid var(--in);outline-offset:2px}
th[aria-sort=ascending] button::after{content:" \25B2"}
th[aria-sort=descending] button::after{content:" \25BC"}
tfoot th,tfoot td{font-weight:bold;border-top:2px solid var(--fg);border-bottom:0}
.f{color:var(--muted);font-size:.8em}
.key{display:flex;flex-wrap:wrap;gap:.3rem 1rem;margin:0 0 .4rem;font-size:.9rem;color:var(--muted)}
.ki::before,.ko::before{content:"";display:inline-block;width:.8em;height:.8em;margin-right:.3em}
.ki::before{background:var(--in)}
.ko::before{background:var(--out)}
.period{margin:0 0 .5rem}
.d,time{white-space:nowrap}
.plot{--ch:12rem;display:grid;grid-template-columns:auto 1fr;column-gap:.4rem;margin:0}
.scale{display:flex;flex-direction:column;justify-content:space-between;height:calc(var(--ch) + 1em);margin:-.5em 0;
font-size:.75rem;line-height:1;text-align:right;color:var(--muted);font-variant-numeric:tabular-nums}
.chart{display:block;width:100%;height:var(--ch);border-bottom:1px solid var(--line)}
.chart .grid{fill:none;stroke:var(--line);stroke-width:1px;vector-effect:non-scaling-stroke}
.chart .i{fill:var(--in)}
.chart .o{fill:var(--out)}
.axis{grid-column:2;display:flex;justify-content:space-between;color:var(--muted);font-size:.85rem}
details{margin-top:.6rem}
td.spark{padding-top:0;padding-bottom:0}
.spark svg{display:block;width:7rem;height:1.6rem}
.spark path{fill:none;stroke-width:.8}
.spark .i{stroke:var(--in)}
.spark .o{stroke:var(--out)}
.spark .b{stroke:var(--line);stroke-width:1px;vector-effect:non-scaling-stroke}
ul.names{columns:15rem;padding-left:1.2rem;margin:0}
@media (max-width:40rem){body{padding:.6rem;font-size:15px}table{font-size:.8rem}thead th{font-size:.9em}th,td{padding:.25rem .15rem}.f{display:block}
.spark svg{width:4rem}.plot{--ch:9rem}}
@media print{:root{--bg:#fff;--fg:#000;--muted:#333;--line:#999;--head:#fff;--in:#1f6fb2;--out:#c2571a}
body{max-width:none;padding:0;font-size:11pt}.wrap{overflow:visible}caption,details{display:none}
th button::after{content:none!important}tr,figure{break-inside:avoid}h2{break-after:avoid}
.chart,.spark,.ki,.ko{print-color-adjust:exact;-webkit-print-color-adjust:exact}}
)CSS";

// Sorts a table of bases by the column whose heading button is pressed: the
// name from A, the numbers from the largest, the same button again the
// other way round. The totals stay last in the table's foot; rows that tie
// keep the report's order.
inline constexpr std::string_view kTrafficPageScript = R"JS(
(function () {
  'use strict';
  function sortable(table) {
    var body = table.tBodies[0];
    var heads = table.tHead.rows[0].cells;
    var column = -1;
    var direction = 0;
    function key(row, k) {
      var cell = row.cells[k];
      return k === 0 ? cell.querySelector('.n').textContent : Number(cell.textContent);
    }
    function compare(a, b, k) {
      var x = key(a, k);
      var y = key(b, k);
      return k === 0 ? x.localeCompare(y, undefined, {numeric: true, sensitivity: 'base'}) : x - y;
    }
    function sortBy(k) {
      direction = k === column ? -direction : (k === 0 ? 1 : -1);
      column = k;
      var rows = Array.prototype.slice.call(body.rows);
      rows.sort(function (a, b) {
        return direction * compare(a, b, k) || Number(a.dataset.order) - Number(b.dataset.order);
      });
      rows.forEach(function (row) { body.appendChild(row); });
      for (var h = 0; h < heads.length; ++h) {
        if (h === k) heads[h].setAttribute('aria-sort', direction > 0 ? 'ascending' : 'descending');
        else heads[h].removeAttribute('aria-sort');
      }
    }
    Array.prototype.forEach.call(heads, function (head, k) {
      var button = head.querySelector('button');
      if (button) button.addEventListener('click', function () { sortBy(k); });
    });
  }
  Array.prototype.forEach.call(document.querySelectorAll('table.sortable'), sortable);
})();
)JS";

}  // namespace qv

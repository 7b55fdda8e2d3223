// Reads an ADIF file with adif-parser-ts (an npm package nobody here wrote) and prints one
// line per record: tab-separated NAME=value pairs, names in capitals, sorted.
// Usage: node adif_parser_ts.js <folder of the package> <file.adi>
'use strict';
const fs = require('fs');
const { AdifParser } = require(process.argv[2]);

const adif = AdifParser.parseAdi(fs.readFileSync(process.argv[3], 'latin1'));
for (const record of adif.records || []) {
    const names = Object.keys(record).sort();
    console.log(names.map((name) => name.toUpperCase() + '=' + record[name]).join('\t'));
}

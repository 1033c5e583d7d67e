#!/usr/bin/env bash
# Writes the seed corpus: the formatter's and the naming's edge cases, in the fuzzer's
# input layout (control byte, prefix length, prefix, bytes; see format_fuzzer.cpp).
# Control byte: format 0 Hex, 1 Dec, 2 CByteArray, 3 a source form (the second byte picks
# which); +4 prefix on; +8 tight memory; +16 CP1252.
set -euo pipefail
out="${1:-$(dirname "$0")/corpus}"
mkdir -p "$out"

repeat() { local byte=$1 count=$2; for ((i = 0; i < count; i++)); do printf "\\x$byte"; done; }
all_bytes() { for ((i = 0; i < 256; i++)); do printf "\\x$(printf %02x $i)"; done; }
chars() { local char=$1 count=$2; for ((i = 0; i < count; i++)); do printf '%s' "$char"; done; }
seed() { local name=$1; shift; { "$@"; } >"$out/$name"; }
header() { printf "\\x$(printf %02x "$1")\\x$(printf %02x "$2")"; }

seed empty-hex header 0 0
seed empty-dec-prefix eval 'header 5 2; printf "&H"'
seed empty-c header 2 0
for format in 0 1 2; do
    seed "three-bytes-$format" eval 'header '$format' 0; printf "\x00\x0a\xff"'
    seed "three-bytes-$format-prefix" eval 'header '$((format + 4))' 2; printf "&H\x00\x0a\xff"'
    seed "three-bytes-$format-empty-prefix" eval 'header '$((format + 4))' 0; printf "\x00\x0a\xff"'
done
# Every source form: three bytes, none, and all of them.
for form in 0 1 2 3 4 5 6 7 8 9; do
    seed "three-bytes-form-$form" eval 'header 3 '$form'; printf "\x00\x0a\xff"'
    seed "empty-form-$form" header 3 $form
    seed "all-bytes-form-$form" eval 'header 3 '$form'; all_bytes'
done
# Edits of each form's text (the second byte's high bits; see format_fuzzer.cpp).
for form in 0 1 2 3 4 5 6 7 8 9; do
    for edit in 1 2 3 4 5 6; do
        choice=$((16 * edit + (form - 16 * edit % 10 + 10) % 10))
        seed "three-bytes-form-$form-edit-$edit" eval 'header 3 '$choice'; printf "\x00\x0a\xff"'
    done
done
seed one-zero-c eval 'header 2 0; printf "\x00"'
seed fifty-255-c eval 'header 2 0; repeat ff 50'
seed hundred-7-c eval 'header 2 0; repeat 07 100'
seed all-bytes-c eval 'header 2 0; all_bytes'
seed all-bytes-dec-tight eval 'header 9 0; all_bytes'
seed all-bytes-c-tight eval 'header 10 0; all_bytes'
seed forty-255-c eval 'header 2 0; repeat ff 40'
seed thirty-nine-255-c eval 'header 2 0; repeat ff 39'
seed prefix-c-255 eval 'header 6 2; printf "&H"; repeat ff 30'
# Prefixes around the widest table entry (32 characters), and one far past it.
seed prefix-27-c eval 'header 6 27; chars p 27; repeat ff 45'
seed prefix-28-c eval 'header 6 28; chars p 28; repeat ff 45'
seed prefix-30-hex eval 'header 4 30; chars p 30; all_bytes'
seed prefix-31-hex eval 'header 4 31; chars p 31; all_bytes'
seed prefix-255-c eval 'header 6 255; chars q 255; repeat 80 5'
# Prefixes outside ASCII: in the code page, with a best fit, with none, not UTF-8 at all.
seed prefix-cp1252 eval 'header 20 9; printf "\xe2\x82\xac\xe2\x86\x92\xe4\xbd\xa0\x00\x7f\x80"'
seed prefix-not-utf8 eval 'header 4 3; printf "\xff\xc3\x28\x01\x02"'
seed prefix-not-utf8-cp1252 eval 'header 21 3; printf "\xed\xa0\x80\x01\x02"'
# Paths for the naming.
n=0
for path in 'C:\data\logo.png' 'C:\data\archive.tar.gz' 'C:\my.dir\notes' 'C:name.bin' 'name.' \
    '.profile' 'C:\data\' '' 'dir/sub/x.bin' 'dir/sub.d/file' 'C:/data/logo.png' 'a:b:c.txt' \
    '/home/user/photo 1.jpeg' '\\server\share\file.tar' '1:x.bin'; do
    seed "path-$((n++))" printf '\x00\x00%s' "$path"
done

# Texts for the decoder, in each format, cut at a few places (control bits 5-7: how many):
# the bytes here are read back as text.
seed text-hex eval 'header $((0 + (1 << 5))) 0; printf "000AFF\r\n0b 7f"'
seed text-dec eval 'header 1 0; printf "0,10,255,1,22,\n9"'
seed text-dec-prefix eval 'header 5 2; printf "&H&H0,&H10,&H255,"'
seed text-c eval 'header $((2 + (2 << 5))) 0; printf "BYTE ByteArray[] = {0, 10, 255, \r\n7, };\r\n"'
seed text-c-elsewhere eval 'header 2 0; printf "static const unsigned char x[2] = { 1,\n 200 };"'
# Texts from elsewhere: wrapped at an odd column, after a byte-order mark, as xxd -i writes.
seed text-hex-folded eval 'header $((0 + (3 << 5))) 0; printf "48656\nC6C6F\n21\n"'
seed text-hex-odd eval 'header 0 0; printf "414\r\n24 3"'
seed text-dec-mark eval 'header $((1 + (1 << 5))) 0; printf "\xef\xbb\xbf1,2,\n3"'
seed text-c-mark eval 'header 2 0; printf "\xef\xbb\xbf{1, 2};"'
seed text-c-xxd eval 'header $((2 + (5 << 5))) 0; printf "unsigned char hi_txt[] = {\n  0x48, 0x69, 0x21\n};\nunsigned int hi_txt_len = 3;\n"'
# A C string with line splices (CR LF too) inside an escape, a literal and a comment.
c_string_text() {
    printf '%s\r\n' 'static const char x[] = "\x4\'
    printf '%s\n' '1\101" /* c */ "\x0041g\\" "\' '"; // \' 'int n;'
}
seed text-c-string eval 'header $((3 + (4 << 5))) 9; c_string_text'
# A prefix that begins with a byte-order mark: at the start of the text it is the prefix's.
seed prefix-byte-order-mark eval 'header 5 4; printf "\xef\xbb\xbfx\x01\x02"'

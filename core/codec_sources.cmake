# The codec: the forms, the encoders, the decoders and the messages, which work on bytes and
# text in memory and ask the platform layer only for the code page and the system's words.
# The native core builds them with the file jobs; the web page builds them alone, with the
# browser's side of the platform (web/wasm/platform). Paths are relative to core/.
set(TARNWELL_CODEC_SOURCES
  decode/array_header.cpp
  decode/array_trailer.cpp
  decode/integer_literal.cpp
  decode/item_prefix.cpp
  decode/later_changes.cpp
  decode/number_item.cpp
  decode/number_list_reader.cpp
  decode/quick_items.cpp
  decode/shown_text.cpp
  decode/source_lexer.cpp
  decode/source_reader.cpp
  decode/string_literal.cpp
  decode/text_decoder.cpp
  decode/text_position.cpp
  encode/decimal_encoding.cpp
  encode/hex_encoding.cpp
  encode/hex_lines.cpp
  encode/item_lines.cpp
  encode/item_table.cpp
  encode/text_encoder.cpp
  forms/c_layout.cpp
  forms/declared_name.cpp
  forms/output_naming.cpp
  forms/source_forms.cpp
  forms/source_syntax.cpp
  text/conversion_error.cpp
  text/messages.cpp
  text/vector_unit.cpp
)

// The runtime the game is written against: free functions over the one platform
// object. Texts are byte strings of code page 437; truth values are -1 and 0.
// A failed operation is reported by the platform itself and returns its fallback.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// ---- text screen ----------------------------------------------------------
/** Switches to cols x rows (80x25 or 80x50); blanks in 7 on 0, cursor home. */
void screen_text_size(int cols, int rows);
/** Sets foreground 0-31 and background 0-15 (kept modulo 8). */
void text_color(int fg, int bg);
/** Sets the foreground only; the background stays. */
void text_color(int fg);
/** On: attribute bit 7 blinks. Off: it is a bright-background bit. */
void text_blink(bool on);
/** Moves the cursor to (row, column), both 1-based; cancels a pending wrap. */
void text_locate(int row, int col);
/** Spaces in the current colours, cursor to 1,1; a pending wrap is kept. */
void screen_clear();
/** Prints at the cursor with the item wrap; line_end ends the line after it. */
void text_print(std::string_view text, bool line_end = false);

// ---- keyboard -------------------------------------------------------------
/** "" when no key waits, one character, or "\0" + scan code for extended keys. */
std::string key_poll();
void key_buffer_clear();

// ---- time -----------------------------------------------------------------
/** Waits fractional seconds (millisecond resolution). */
void delay_seconds(double seconds);
/** At most n passes a second. */
void frame_limit(int n);
/** Seconds since midnight in steps of 1/18.2 s. */
double timer_seconds();

// ---- random numbers -------------------------------------------------------
float random_next();
void random_seed(double x);

// ---- texts and numbers ----------------------------------------------------
constexpr int16_t kTrue = -1;
constexpr int16_t kFalse = 0;

std::string text_from_int(int value);
double number_from_text(std::string_view text);
std::string text_char(int code);
std::string text_left(std::string_view text, int n);
std::string text_right(std::string_view text, int n);
/** 1-based start; length < 0 means to the end. */
std::string text_mid(std::string_view text, int start, int length = -1);
std::string text_trim_left(std::string_view text);
std::string text_lower(std::string_view text);
std::string text_spaces(int n);
/** n copies of the first character of text. */
std::string text_repeat(int n, std::string_view text);
/** 1-based position of needle in haystack at or after start, 0 when absent. */
int text_find(std::string_view haystack, std::string_view needle, int start = 1);
std::string text_concat(std::string_view a, std::string_view b);
int16_t text_equal(std::string_view a, std::string_view b);
double num_floor(double x);
double num_abs(double x);
/** Nearest whole number, ties to even. */
double num_round(double x);

// ---- files ------------------------------------------------------------------
/** kOutput creates the file or replaces what it holds. kCreate makes a file that
    is not there: when one is (or comes while it is written), nothing is written
    and nothing reported, unless it is a folder. */
enum class FileMode { kInput, kOutput, kCreate };

int file_free_number();
/** 0 when nothing or a folder stands at the name, else -1: also when the name
    cannot be looked up for another reason than that, so that opening it says why. */
int16_t file_exists(std::string_view name);
void file_open(std::string_view name, FileMode mode, int number);
int16_t file_at_end(int number);
int16_t file_read_number(int number);
std::string file_read_text(int number);
/** A number as text_from_int plus one space, then CR LF. */
void file_print(int number, int value);
/** The text unchanged, then CR LF. */
void file_print(int number, std::string_view text);
void file_close(int number);

// ---- embedded data ----------------------------------------------------------
/** Makes block (quoted items each followed by a comma) the program's data. */
void data_attach(std::string_view block);
void data_rewind();
std::string data_read_text();

// ---- window and program -----------------------------------------------------
enum class Fullscreen { kOff, kStretch, kKeepAspect };

void window_title(std::string_view title);
/** The program's own icon. */
void window_icon();
/** The icon from an image that image_load gave. */
void window_icon(int32_t image);
/** Below -1 for a loaded image, -1 when nothing could be loaded. */
int32_t image_load(std::string_view path);
void image_free(int32_t image);
void window_fullscreen(Fullscreen mode, bool smooth);
void window_resizable(bool on);
/** Ends the program with status; does not return. */
[[noreturn]] void program_exit(int status);

// The board and everything that moves on it: the board tables, the named
// frames built from the sixty figure lines, and the animation routines.
#pragma once

#include <array>
#include <string_view>

// A named frame: figure lines (indices into FIGROW) for consecutive band
// offsets, top line first.
struct Frame {
    int first_offset = 0;
    int count = 0;
    std::array<int, 6> lines{};
};

// clang-format off
inline constexpr Frame H_FRONT   {0, 6, { 1,  1,  6,  7,  8,  9}};
inline constexpr Frame H_FRONT_B {0, 6, { 1,  1,  6,  7,  8, 10}};
inline constexpr Frame H_UP      {0, 6, { 0,  1, 11, 12, 13,  9}};
inline constexpr Frame H_DOWN    {0, 6, { 0,  1,  6, 13,  7, 14}};
inline constexpr Frame H_LEFT1   {0, 6, { 2,  2,  6, 15, 16,  9}};
inline constexpr Frame H_LEFT2   {0, 6, { 3,  3,  6, 17, 18,  9}};
inline constexpr Frame H_RIGHT1  {0, 6, { 4,  4,  6, 19, 20,  9}};
inline constexpr Frame H_RIGHT2  {0, 6, { 5,  5,  6, 21, 22,  9}};
inline constexpr Frame B_REST    {6, 5, {24, 25, 26, 27, 28}};
inline constexpr Frame B_SHOOTER {6, 5, {24, 29, 26, 27, 28}};
inline constexpr Frame B_POSE1   {6, 5, {24, 25, 30, 25, 31}};
inline constexpr Frame B_POSE2   {6, 5, {24, 25, 32, 25, 33}};
inline constexpr Frame B_POSE3   {6, 5, {24, 25, 25, 25, 34}};
inline constexpr Frame B_POSE4   {6, 5, {35, 36, 37, 25, 38}};
inline constexpr Frame B_POSE5   {6, 5, {35, 39, 40, 25, 41}};
inline constexpr Frame B_POSE6   {6, 5, {35, 35, 35, 25, 42}};
inline constexpr Frame B_ARM1    {6, 5, {24, 55, 44, 43, 28}};
inline constexpr Frame B_ARM2    {6, 5, {24, 55, 45, 46, 47}};
inline constexpr Frame B_GUN     {6, 5, {24, 56, 49, 50, 51}};
inline constexpr Frame B_AIM     {6, 5, {52, 57, 54, 53, 51}};
inline constexpr Frame L_REST    {11, 3, {58, 58, 59}};
// clang-format on

/** Draws frame on the figure in slot s of row r, line by line, in the colours in force. */
void draw_frame(const Frame& frame, int r, int s);
/** As draw_frame, printing tail after every line (blanks that clear a wider frame). */
void draw_frame(const Frame& frame, int r, int s, std::string_view tail);

void INIT_QUORBLES();
void WIS_QUORBLES();
void ANIMATE_QUORBLES();
void ANIMATE_SHOOTERS();
void Knik_Nee();

/*
 * Declares high() without exposing the engine header its definition includes.
 */
#pragma once

int high();

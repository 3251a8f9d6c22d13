/*
 * Declares low() without pulling in the base header it uses.
 */
#pragma once

int low();

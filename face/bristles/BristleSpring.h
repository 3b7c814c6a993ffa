#pragma once

/** The angle the bristles are bent for, pulled towards the lever's angle by a damped 3 Hz spring
    (damping ratio 0.45) and integrated in steps of 1/240 second. Radians, clockwise from upright. */
struct BristleSpring final
{
    float angle = 0.0f;
    float velocity = 0.0f; // radians per second

    /** Moves the spring on by `seconds` towards `target`. */
    void advance (float target, double seconds) noexcept;

    /** Whether the bristles at the lip (lipRadius from the pivot) are within 1 % of the scale unit
        `size` of their rest and slower than 2 % of it per second; if so, puts the spring at rest on
        `target`. */
    bool settleIfAtRest (float target, float lipRadius, float size) noexcept;

    /** At rest on `target`. */
    void rest (float target) noexcept
    {
        angle = target;
        velocity = 0.0f;
    }
};

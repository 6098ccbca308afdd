#version 120

// Shows a flat ball picture as a sphere of `radius` around `center` (window pixels, y downwards): the
// picture is pulled in towards the rim as a sphere's surface turns away from the eye, and the rim is shaded.
// Outside the sphere nothing is drawn. The picture's mapping is the shape's own: its texture coordinates are
// affine across the window, so their screen derivatives give the coordinate at any point of the sphere.

uniform sampler2D texture;
uniform float windowHeight;
uniform float expand;
uniform float radius;
uniform vec2 center;

const float halfPi = 1.5707963;

void main()
{
    // Derivatives before any branch: they are undefined in divergent control flow. gl_FragCoord counts y
    // upwards, so a step down the window is minus dFdy.
    vec2 perX = dFdx(gl_TexCoord[0].xy);
    vec2 perDown = -dFdy(gl_TexCoord[0].xy);
    vec2 p = vec2(gl_FragCoord.x, windowHeight - gl_FragCoord.y);
    vec2 offset = p - center;
    float r = length(offset);
    if (radius <= 0.0 || r > radius + 0.5)
        discard;
    float s = min(r / radius, 1.0);

    // Fraction 0 at the centre to 1 at the rim of how far a sphere's surface runs ahead of the flat picture;
    // `expand` is how much farther than flat the picture reaches at the rim.
    float curve = (asin(s) - s) / (halfPi - 1.0);
    float stretch = s > 0.0 ? 1.0 + expand * curve / s : 1.0;

    vec2 coord = gl_TexCoord[0].xy + perX * (offset.x * (stretch - 1.0)) + perDown * (offset.y * (stretch - 1.0));

    vec4 picture = texture2D(texture, coord);
    float light = mix(1.0, sqrt(max(1.0 - s * s, 0.0)), 0.55);
    vec2 highlight = offset / radius - vec2(-0.35, -0.45);
    float shine = 0.10 * max(0.0, 1.0 - length(highlight) / 0.55);
    vec3 lit = picture.rgb * light + vec3(shine);
    // A soft edge one pixel wide instead of a jagged rim.
    float edge = clamp(radius + 0.5 - r, 0.0, 1.0);
    gl_FragColor = vec4(lit, picture.a * edge);
}

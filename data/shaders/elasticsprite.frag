#version 120

// Perspective-correct mapping of a picture onto a free quadrilateral: each fragment finds where it lies
// across and down the quad through the quad's two vanishing points.

uniform bool useTexture;
uniform sampler2D texture;
uniform int renderTargetHeight;
uniform vec2 v0;
uniform vec2 v1;
uniform vec2 v2;
uniform vec2 v3;
uniform float textureRectLeftRatio;
uniform float textureRectTopRatio;
uniform float textureRectWidthRatio;
uniform float textureRectHeightRatio;
uniform vec4 c0;
uniform vec4 c1;
uniform vec4 c2;
uniform vec4 c3;

vec2 intersection(vec2 aStart, vec2 aEnd, vec2 bStart, vec2 bEnd)
{
    vec2 a = aEnd - aStart;
    vec2 b = bEnd - bStart;
    // parallel lines meet nowhere: tilt them a little so that they meet far away
    if (abs(atan(a.y, a.x) - atan(b.y, b.x)) < 0.01)
    {
        a = mix(aEnd, bEnd, 0.0001) - aStart;
        b = mix(bEnd, aEnd, 0.0001) - bStart;
    }
    vec2 c = aStart - bStart;
    float alpha = (b.x * c.y - b.y * c.x) / (b.y * a.x - b.x * a.y);
    return aStart + a * alpha;
}

void main()
{
    vec2 p = vec2(gl_FragCoord.x, float(renderTargetHeight) - gl_FragCoord.y);
    vec2 o = intersection(v0, v3, v1, v2);
    vec2 n = intersection(v1, v0, v2, v3);
    vec2 l = intersection(o, p, v0, v1);
    vec2 m = intersection(o, p, v3, v2);
    vec2 j = intersection(n, p, v0, v3);
    vec2 k = intersection(n, p, v2, v1);
    vec2 ratio = vec2(distance(p, l) / distance(m, l), distance(p, j) / distance(k, j));
    vec4 colour = mix(mix(c0, c3, ratio.x), mix(c1, c2, ratio.x), ratio.y);
    if (useTexture)
    {
        vec2 coord = vec2(ratio.x * textureRectWidthRatio + textureRectLeftRatio,
                          ratio.y * textureRectHeightRatio + textureRectTopRatio);
        gl_FragColor = colour * texture2D(texture, coord);
    }
    else
    {
        gl_FragColor = colour;
    }
}
